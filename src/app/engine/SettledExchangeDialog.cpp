/*
 * Offers partners for a settled student's move into another class, previews what each exchange
 * would do, and carries out the chosen one. A new target class refills the list through
 * rebuildList(), and the selection in that list drives showPreview(). Both take their figures from
 * one ExchangeTrial, which exchanges the pair on its own copy of the task, builds a report and
 * exchanges them back. The real task sees the exchange in execute(), reached from accept() or a
 * double-click. Run已决学生调班 then reads the pair from the closed dialog, so the selection has to
 * survive until after exec().
 */
#include "app/engine/SettledExchangeDialog.h"

#include "app/MessageBox.h"
#include "app/TInstTab.h"
#include "app/DialogParts.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "model/TaskSnapshot.h"
#include "results/DivisionReport.h"

#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fb::app {

namespace {

// List items carry their student as a void pointer under this role; every reader must cast it back
// to TStudent, and the item does not own it.
constexpr int kStudentRole = Qt::UserRole + 1;

} // namespace

Tfm已决学生调班::Tfm已决学生调班(TInst *inst, TStudent *student1, TBan *ban2, QWidget *parent)
    : QDialog(parent),
      m_inst(inst),
      m_student1(student1),
      m_ban2(ban2),
      m_edStudent1(new QLineEdit(this)),
      m_edBan1(new QLineEdit(this)),
      m_cbBan2(new QComboBox(this)),
      m_lv(new QListWidget(this)),
      m_lbPreview(new QLabel(this)),
      m_btnExecute(namedButton(this, "btnExecute", QStringLiteral("执行")))
{
    setObjectName(QStringLiteral("Tfm已决学生调班"));
    setWindowTitle(QStringLiteral("调班"));
    m_edStudent1->setObjectName(QStringLiteral("edStudent1"));
    m_edStudent1->setReadOnly(true);
    m_edStudent1->setToolTip(QStringLiteral("双击刷新建议名单"));
    // A line edit has no signal for a double-click, so eventFilter() watches for it.
    m_edStudent1->installEventFilter(this);
    m_edBan1->setObjectName(QStringLiteral("edBan1"));
    m_edBan1->setReadOnly(true);
    m_cbBan2->setObjectName(QStringLiteral("cbBan2"));
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lbPreview->setObjectName(QStringLiteral("lbPreview"));
    m_lbPreview->setWordWrap(true);
    m_lbPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("调整学生"), m_edStudent1);
    form->addRow(QStringLiteral("当前班级"), m_edBan1);
    form->addRow(QStringLiteral("目标班级"), m_cbBan2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("建议对调学生"), this));
    layout->addWidget(m_lv, 1);
    layout->addWidget(new QLabel(QStringLiteral("对调后各项目标的变化"), this));
    layout->addWidget(m_lbPreview);
    layout->addLayout(okCancelRow(this, m_btnExecute));

    // Rows follow the order of Bans(): the handler below turns row 2 into Bans()->at(2), and the
    // preselection uses Index() as the row. Sorting or filtering the combo would break both.
    for (const auto &ban : *inst->Bans())
        m_cbBan2->addItem(ban->Name(), QVariant::fromValue(static_cast<void *>(ban.get())));
    if (m_student1) {
        m_edStudent1->setText(m_student1->Xingming());
        if (m_student1->SettledBan())
            m_edBan1->setText(m_student1->SettledBan()->Name());
    }
    m_cbBan2->setCurrentIndex(m_ban2 ? m_ban2->Index() : -1);
    // The combo is not connected yet, so setting its index has not built the list; this call does.
    rebuildList();

    connect(m_cbBan2, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_ban2 = index < 0 ? nullptr : m_inst->Bans()->at(index);
        rebuildList();
    });
    // A double-click skips the checks in accept(). That works because rebuildList() leaves the
    // list empty unless the target class is set and differs from the current one.
    connect(m_lv, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (m_student1)
            execute(static_cast<TStudent *>(item->data(kStudentRole).value<void *>()));
    });
    connect(m_lv, &QListWidget::itemSelectionChanged, this, &Tfm已决学生调班::showPreview);
    // rebuildList() selected its first row before the selection signal was connected, so the label
    // has to be filled once by hand.
    showPreview();
    resize(380, 520);
}

Tfm已决学生调班::~Tfm已决学生调班() = default;

std::unique_ptr<ExchangeTrial> ExchangeTrial::make(const TInst &inst)
{
    // Encoding and decoding the task yields a separate TInst with its own students and classes,
    // which can be changed without touching the original.
    Result<std::unique_ptr<TInst>> copy = decodeTask(encodeTask(inst));
    if (!copy) {
        qWarning().noquote() << QStringLiteral("调班预览不可用：") + copy.message();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ExchangeTrial>(new ExchangeTrial(std::move(*copy)));
}

// The report is built from m_copy, not from the moved-from parameter, so m_copy must stay declared
// before m_before in the class.
ExchangeTrial::ExchangeTrial(std::unique_ptr<TInst> copy)
    : m_copy(std::move(copy)),
      // Before and after both from the copy, so that an exchange changing nothing shows none.
      m_before(std::make_unique<results::DivisionReport>(results::buildDivisionReport(*m_copy)))
{
}

ExchangeTrial::~ExchangeTrial() = default;

ExchangePreview ExchangeTrial::preview(const TStudent *student1, const TStudent *student2)
{
    // The arguments are students of the real task; their index finds the counterparts in the copy,
    // and only those are exchanged.
    TStudent *a = m_copy->Students()->at(student1->Index());
    TStudent *b = m_copy->Students()->at(student2->Index());
    m_copy->已决学生调班Execute(a, b);
    // The report must be built between the two exchanges: earlier or later it would describe the
    // starting state.
    const results::DivisionReport after = results::buildDivisionReport(*m_copy);
    // The same exchange again puts both back (the copy's list order does not matter).
    m_copy->已决学生调班Execute(a, b);

    const results::DivisionReport &before = *m_before;
    const auto figure = [](double v) { return QString::number(v, 'f', 2); };
    // Differences up to this size count as rounding noise. It is far finer than the two decimals
    // shown, so an aim going from 0.281 to 0.284 is listed as worse although it reads 0.28 → 0.28.
    constexpr double kUnchanged = 1e-9;
    ExchangePreview preview;
    preview.evaluationBefore = before.evaluation;
    preview.evaluationAfter = after.evaluation;
    const double gain = after.evaluation - before.evaluation;
    preview.lines << QStringLiteral("评价 %1 → %2（%3）")
                         .arg(figure(before.evaluation), figure(after.evaluation),
                              gain > kUnchanged    ? QStringLiteral("变好")
                              : gain < -kUnchanged ? QStringLiteral("变差")
                                                   : QStringLiteral("不变"));
    QStringList worse;
    QStringList better;
    for (const results::AimRow &was : before.aims) {
        // Aims are paired by bookIndex rather than by position; one that has no partner in the new
        // report is left out.
        const auto now = std::find_if(after.aims.begin(), after.aims.end(),
                                      [&](const results::AimRow &r) { return r.bookIndex == was.bookIndex; });
        if (now == after.aims.end() || std::abs(now->keyValue - was.keyValue) <= kUnchanged)
            continue;
        // Aim figures run opposite to the evaluation: a larger keyValue is worse, a larger
        // evaluation is better.
        const bool worsened = now->keyValue > was.keyValue;
        // The bracket stays open here so that a change between met and not met can still be added
        // inside it.
        QString line = QStringLiteral("%1 %2 → %3（%4")
                           .arg(was.name, figure(was.keyValue), figure(now->keyValue),
                                worsened ? QStringLiteral("变差") : QStringLiteral("变好"));
        if (was.met != now->met)
            line += now->met ? QStringLiteral("，变为达到") : QStringLiteral("，不再达到");
        line += QStringLiteral("）");
        (worsened ? worse : better) << line;
    }
    preview.lines << worse << better;
    if (worse.isEmpty() && better.isEmpty())
        preview.lines << QStringLiteral("各项目标均不变");
    return preview;
}

void Tfm已决学生调班::showPreview()
{
    TStudent *student2 = Student2();
    // m_trial is null until a list with proposals has been made, and stays null when the copy
    // failed; the hint is shown in both cases.
    if (!m_student1 || !student2 || !m_trial) {
        m_lbPreview->setText(QStringLiteral("选择一名建议对调的学生，即可在此看到对调后评价和各项目标的变化。"));
        return;
    }
    m_lbPreview->setText(m_trial->preview(m_student1, student2).lines.join(QLatin1Char('\n')));
}

TStudent *Tfm已决学生调班::Student2() const
{
    const QList<QListWidgetItem *> selected = m_lv->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<TStudent *>(selected.first()->data(kStudentRole).value<void *>());
}

void Tfm已决学生调班::rebuildList()
{
    m_lv->clear();
    // The returns below leave nothing selected, so the label goes back to its hint here instead of
    // keeping the text of a removed row.
    showPreview();
    if (!m_student1 || !m_ban2 || m_ban2 == m_student1->SettledBan())
        return;
    const std::vector<TStudent *> proposals = m_inst->Get已决学生调班回调建议名单(m_student1, m_ban2);
    if (proposals.empty())
        return;
    // The copy costs a full encode and decode of the task, so it waits for the first proposals and
    // is then reused for other target classes.
    if (!m_trial)
        m_trial = ExchangeTrial::make(*m_inst);
    for (TStudent *s : proposals) {
        // The number tells students of the same name apart.
        QString text = QStringLiteral("%1 (%2)").arg(s->Xingming()).arg(s->SN1());
        std::optional<ExchangePreview> preview;
        if (m_trial) {
            // Each proposal costs two exchanges and a whole report, so filling the list takes time
            // in proportion to its length.
            preview = m_trial->preview(m_student1, s);
            const double change = preview->evaluationAfter - preview->evaluationBefore;
            // Negative numbers bring their own sign, so only the plus is added: 29.94 to 28.10
            // gives "-1.84", no change gives "+0.00".
            text += QStringLiteral("　评价 %1%2").arg(change >= 0 ? QStringLiteral("+") : QString(),
                                                     QString::number(change, 'f', 2));
            if (preview->worsensEvaluation())
                text += QStringLiteral("（变差）");
        }
        auto *item = new QListWidgetItem(text, m_lv);
        item->setData(kStudentRole, QVariant::fromValue(static_cast<void *>(s)));
        if (preview) {
            item->setToolTip(preview->lines.join(QLatin1Char('\n')));
            if (preview->worsensEvaluation())
                item->setForeground(QColor(0xb0, 0x00, 0x00));
        }
    }
    // The top proposal is shown at once, a worsening one with its cost.
    m_lv->setCurrentRow(0);
}

bool Tfm已决学生调班::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edStudent1 && event->type() == QEvent::MouseButtonDblClick)
        rebuildList();
    return QDialog::eventFilter(watched, event);
}

void Tfm已决学生调班::accept()
{
    // The first condition that fails supplies the message, and the dialog then stays open.
    QString refusal;
    if (!m_student1)
        refusal = QStringLiteral("请确定需要调班的学生!");
    else if (!m_ban2)
        refusal = QStringLiteral("请确定目标班级!");
    else if (m_ban2 == m_student1->SettledBan())
        refusal = QStringLiteral("目标班级不能与当前班级相同!");
    else if (!Student2())
        refusal = QStringLiteral("请正确选择需要对调的学生!");
    if (!refusal.isEmpty()) {
        MessageBox::information(this, refusal);
        return;
    }
    execute(Student2());
}

void Tfm已决学生调班::execute(TStudent *student2)
{
    // The exchanged student must be the selected row when the dialog closes, because the caller
    // asks Student2() for the partner afterwards.
    m_lv->setCurrentItem(nullptr);
    for (int row = 0; row < m_lv->count(); ++row)
        if (m_lv->item(row)->data(kStudentRole).value<void *>() == student2)
            m_lv->setCurrentRow(row);
    m_inst->已决学生调班Execute(m_student1, student2);
    // The base version closes the dialog; the override would repeat its checks against students
    // who have already changed classes.
    QDialog::accept();
}

bool Run已决学生调班(TFormInst *instForm, TStudent *student, TBan *target, QWidget *parent)
{
    Tfm已决学生调班 dialog(instForm->Inst(), student, target, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The exchange is already in the task at this point, so the views are told first and the
    // result is saved after that.
    instForm->DoAfter已决学生调班(dialog.Student1(), dialog.Student2());
    instForm->InstTab()->saveToStore();
    return true;
}

} // namespace fb::app
