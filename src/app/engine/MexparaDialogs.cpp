/*
 * Lets the user define the score or rank segments of one side of a subject and applies them to the
 * task. The list dialogs work on a TMexparasPlan whose definitions match the list rows by index,
 * and the shared applyPlan carries the plan into the subject between two calls to the task form.
 * The count dialog changes the plan freely and applies on request, with TFMMexpara editing one
 * definition at a time; the target-value dialog fills or empties the whole plan and applies it at
 * once.
 */
#include "app/engine/MexparaDialogs.h"

#include "app/MessageBox.h"
#include "app/TInstTab.h"
#include "app/DialogParts.h"
#include "common/Result.h"
#include "engine/TMextremeSide.h"
#include "engine/TentativeSchemes.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace fb::app {

namespace {

QString sideWord(TMextremeKind kind)
{
    return kind == meH ? QStringLiteral("高") : QStringLiteral("低");
}

} // namespace

// --- One segment ---------------------------------------------------------------------------

TFMMexpara::TFMMexpara(TMexparasPlan &plan, TMexparaInfo *target, QWidget *parent)
    : QDialog(parent),
      m_plan(plan),
      m_target(target),
      m_edLeftBound(new QLineEdit(this)),
      m_edRightBound(new QLineEdit(this)),
      m_ckLeft(new QCheckBox(QStringLiteral("包含左边界"), this)),
      m_ckRight(new QCheckBox(QStringLiteral("包含右边界"), this)),
      m_edTitle(new QLineEdit(this)),
      m_ckTitleNative(new QCheckBox(QStringLiteral("自动命名"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("TFMMexpara"));
    setWindowTitle(QStringLiteral("段落定义"));
    // The edit works on a copy, so a cancel leaves the target alone. A new segment starts with
    // limits on both sides and an automatic title.
    if (target) {
        m_info = *target;
    } else {
        m_info.TitleIsNative = true;
        m_info.Interval.LeftLimited = true;
        m_info.Interval.RightLimited = true;
    }
    m_edLeftBound->setObjectName(QStringLiteral("edLeftBound"));
    m_edRightBound->setObjectName(QStringLiteral("edRightBound"));
    m_ckLeft->setObjectName(QStringLiteral("ckLeft"));
    m_ckRight->setObjectName(QStringLiteral("ckRight"));
    m_edTitle->setObjectName(QStringLiteral("edTitle"));
    m_ckTitleNative->setObjectName(QStringLiteral("ckTitleNative"));
    m_ok->setObjectName(QStringLiteral("btnOK"));

    auto *lb = new QLabel(highSide() ? QStringLiteral("注意：高分段落定义时须确保左边界优于右边界!")
                                     : QStringLiteral("注意：低分段落定义时须确保左边界逊于右边界!"),
                          this);
    lb->setObjectName(QStringLiteral("lb"));
    lb->setStyleSheet(QStringLiteral("color: #c00000;"));
    const QString basis = byOrder() ? QStringLiteral("名次") : QStringLiteral("分值");
    const QString other = byOrder() ? QStringLiteral("分值") : QStringLiteral("名次");
    auto *lbPBS = new QLabel(QStringLiteral("当前任务所使用段落界定依据:'%1',如需采用'%2'可在系统选项设置").arg(basis, other),
                             this);
    lbPBS->setObjectName(QStringLiteral("lbPBS"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("左边界"), this), 0, 0);
    grid->addWidget(m_edLeftBound, 0, 1);
    grid->addWidget(m_ckLeft, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("右边界"), this), 1, 0);
    grid->addWidget(m_edRightBound, 1, 1);
    grid->addWidget(m_ckRight, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("段落命名"), this), 2, 0);
    grid->addWidget(m_edTitle, 2, 1);
    grid->addWidget(m_ckTitleNative, 2, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lb);
    layout->addLayout(grid);
    layout->addWidget(lbPBS);
    layout->addLayout(okCancelRow(this, m_ok));

    // The widgets are filled before the signals are connected, so loading a definition doesn't run
    // the toggle handlers and rewrite its title.
    m_ckLeft->setChecked(m_info.Interval.LeftIncluded);
    m_ckRight->setChecked(m_info.Interval.RightIncluded);
    m_ckTitleNative->setChecked(m_info.TitleIsNative);
    m_edTitle->setText(m_info.Title);
    m_edTitle->setEnabled(!m_info.TitleIsNative);
    showBound(true);
    showBound(false);

    m_edLeftBound->installEventFilter(this);
    m_edRightBound->installEventFilter(this);
    // textEdited fires for user input only, so the texts that showBound sets don't mark a bound as
    // typed.
    connect(m_edLeftBound, &QLineEdit::textEdited, this, [this] { m_typed[0] = true; });
    connect(m_edRightBound, &QLineEdit::textEdited, this, [this] { m_typed[1] = true; });
    connect(m_ckLeft, &QCheckBox::toggled, this, [this](bool on) {
        m_info.Interval.LeftIncluded = on;
        refreshTitle();
    });
    connect(m_ckRight, &QCheckBox::toggled, this, [this](bool on) {
        m_info.Interval.RightIncluded = on;
        refreshTitle();
    });
    // Switching the automatic title off keeps the last generated text in the edit as a starting
    // point, since refreshTitle then returns early.
    connect(m_ckTitleNative, &QCheckBox::toggled, this, [this](bool on) {
        m_info.TitleIsNative = on;
        m_edTitle->setEnabled(!on);
        refreshTitle();
    });
    connect(m_edTitle, &QLineEdit::editingFinished, this, &TFMMexpara::takeTitle);
    setMinimumWidth(460);
}

// Decides which half of the interval the dialog reads and writes: the order fields for ranks, the
// mark fields otherwise. The other half stays as it was loaded.
bool TFMMexpara::byOrder() const
{
    return m_plan.Inst()->PBStyle() == pbs名次;
}

bool TFMMexpara::highSide() const
{
    return m_plan.MextremeKind() == meH;
}

// Tests UTF-16 units, so characters outside the basic plane fail through their surrogates. Spaces,
// commas and dots fail too: "A-1" passes, "A.1" does not.
bool TFMMexpara::IsValidTitleText(const QString &title)
{
    if (title.isEmpty())
        return false;
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        const bool ok = u == u'(' || u == u')' || u == u'-' || (u >= u'0' && u <= u'9') || u == u'<' || u == u'='
            || u == u'>' || (u >= u'A' && u <= u'Z') || u == u'[' || u == u']' || (u >= u'a' && u <= u'z')
            || (u >= 0x4E00 && u <= 0x9FA5);
        if (!ok)
            return false;
    }
    return true;
}

// A negative value means the bound is not set and shows as an empty edit. Rank 5 shows as "5"
// while the edit has the focus, otherwise as "顺数第5名" on the high side and "倒数第5名" on the low side.
void TFMMexpara::showBound(bool left)
{
    QLineEdit *edit = left ? m_edLeftBound : m_edRightBound;
    const TMPInterval &iv = m_info.Interval;
    if (byOrder()) {
        const int order = left ? iv.LeftOrder : iv.RightOrder;
        if (order < 0)
            edit->clear();
        else if (edit->hasFocus())
            edit->setText(QString::number(order));
        else
            edit->setText((highSide() ? QStringLiteral("顺数第") : QStringLiteral("倒数第")) + QString::number(order)
                          + QStringLiteral("名"));
    } else {
        const double mark = left ? iv.LeftMark : iv.RightMark;
        if (mark < 0)
            edit->clear();
        else
            edit->setText(QString::number(mark, 'g', 15));
    }
}

// Parses the edit's text into the interval. Bad input stores -1, marks the bound undecided and
// empties the edit, which accept later reports as a missing bound.
void TFMMexpara::takeBound(bool left)
{
    QLineEdit *edit = left ? m_edLeftBound : m_edRightBound;
    m_typed[left ? 0 : 1] = false;
    const QString text = edit->text().trimmed();
    TMPInterval &iv = m_info.Interval;
    bool ok = false;
    if (byOrder()) {
        // The C locale keeps the reading independent of the system's number format.
        const int order = QLocale::c().toInt(text, &ok);
        // A left rank starts at 1, while a right rank of 0 gets through here. It can't survive
        // accept, where the left rank must be smaller: 1 < 0 fails.
        ok = ok && (left ? order > 0 : order >= 0);
        (left ? iv.LeftOrder : iv.RightOrder) = ok ? order : -1;
        (left ? iv.LeftOrderDecided : iv.RightOrderDecided) = ok;
    } else {
        const double mark = QLocale::c().toDouble(text, &ok);
        // The parser also takes words such as "inf", which would pass the test against zero alone.
        ok = ok && std::isfinite(mark) && mark >= 0;
        (left ? iv.LeftMark : iv.RightMark) = ok ? mark : -1.0;
        (left ? iv.LeftMarkDecided : iv.RightMarkDecided) = ok;
    }
    if (!ok)
        edit->clear();
    refreshTitle();
}

void TFMMexpara::takeTitle()
{
    if (!m_info.TitleIsNative)
        m_info.Title = m_edTitle->text();
}

// Rebuilds an automatic title after a bound or an inclusion changes; a custom title is left alone.
// While a bound is empty the title is empty as well.
void TFMMexpara::refreshTitle()
{
    if (!m_info.TitleIsNative)
        return;
    if (m_edLeftBound->text().isEmpty() || m_edRightBound->text().isEmpty())
        m_info.Title.clear();
    else
        m_info.Title = m_info.CalcNativeTitle(m_plan.MextremeKind(), m_plan.Inst()->PBStyle());
    m_edTitle->setText(m_info.Title);
}

// Switches the bound edits between the bare number and the worded rank, and takes a typed value
// when the focus leaves.
bool TFMMexpara::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edLeftBound || watched == m_edRightBound) {
        const bool left = watched == m_edLeftBound;
        if (event->type() == QEvent::FocusIn) {
            showBound(left);  // the bare number while editing
        } else if (event->type() == QEvent::FocusOut) {
            if (m_typed[left ? 0 : 1])
                takeBound(left);
            // The edit still has the focus while its focus-out is delivered.
            QMetaObject::invokeMethod(this, [this, left] { showBound(left); }, Qt::QueuedConnection);
        }
    }
    // The events are only observed here; the edits still get them for their own focus handling.
    return QDialog::eventFilter(watched, event);
}

// Checks in turn that both bounds are there, that they are in order, and that the title is valid
// and unused. The first failure shows a message and returns, so the dialog stays open and the plan
// is unchanged.
void TFMMexpara::accept()
{
    // Take what is still being typed: OK may come by the Enter key, without leaving the edit.
    if (m_typed[0])
        takeBound(true);
    // The flags are needed here: an edit without the focus shows a rank as "顺数第5名", which doesn't
    // parse as a number, so taking it regardless would wipe a good bound.
    if (m_typed[1])
        takeBound(false);
    takeTitle();

    QStringList missing;
    if (m_edLeftBound->text().isEmpty())
        missing << QStringLiteral("左边界");
    if (m_edRightBound->text().isEmpty())
        missing << QStringLiteral("右边界");
    if (!missing.isEmpty()) {
        MessageBox::information(this, QStringLiteral("请正确填写段落边界:") + missing.join(QLatin1Char(',')));
        return;
    }
    const TMPInterval &iv = m_info.Interval;
    // Ranks count from the side's own end, so the left one is smaller on both sides, as in 1 to
    // 20. Marks depend on the side: 100 down to 90 on the high side, 0 up to 40 on the low side.
    // Equal bounds are refused in each case.
    const bool ordered = byOrder() ? iv.LeftOrder < iv.RightOrder
                                   : (highSide() ? iv.LeftMark > iv.RightMark : iv.LeftMark < iv.RightMark);
    if (!ordered) {
        MessageBox::information(this, highSide() ? QStringLiteral("高分方向段落须保证左边界优于右边界!")
                                                 : QStringLiteral("低分方向段落须保证左边界逊于右边界!"));
        return;
    }
    bool titleTaken = false;
    // Titles must be unique within the plan. The edited definition is skipped by its address, so
    // it may keep its own title; for a new segment m_target is null and no item is skipped.
    for (const auto &item : m_plan.Items())
        titleTaken = titleTaken || (item.get() != m_target && item->Title == m_info.Title);
    if (!IsValidTitleText(m_info.Title) || titleTaken) {
        MessageBox::information(this, QStringLiteral("请正确填写段落命名!"));
        return;
    }
    // The plan is changed only here, after all the checks. m_added lets the caller add a list row
    // for the new definition.
    if (m_target)
        *m_target = m_info;
    else
        m_added = m_plan.AddItem(m_info);
    QDialog::accept();
}

// --- What both lists share ------------------------------------------------------------------

TFMMexparasBase::TFMMexparasBase(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm,
                                 QWidget *parent)
    : QDialog(parent),
      m_inst(inst),
      m_subject(subject),
      m_kind(kind),
      m_instForm(instForm),
      m_plan(std::make_unique<TMexparasPlan>(inst, subject, kind)),
      m_lv(new QTreeWidget(this))
{
    setWindowTitle(CaptionFor(*subject, kind));
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lv->setHeaderLabels({QStringLiteral("段落范围"), QStringLiteral("命名")});
    m_lv->setRootIsDecorated(false);
    m_lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lv->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Needs the plan and the list, both made in the initializer list.
    reloadRows();
}

QString TFMMexparasBase::CaptionFor(const TMSubject &subject, TMextremeKind kind)
{
    return (subject.IsZK() ? QString() : subject.Name()) + sideWord(kind) + QStringLiteral("分方向均衡");
}

// Appends at the end of the list, which fits a definition just added at the end of the plan. The
// first column is computed from the bounds even when the title is custom.
void TFMMexparasBase::addRow(const TMexparaInfo &info)
{
    auto *row = new QTreeWidgetItem(m_lv);
    row->setText(0, info.CalcNativeTitle(m_kind, m_inst->PBStyle()));
    row->setText(1, info.Title);
}

// One index serves both the plan and the list, so their order must not drift apart.
void TFMMexparasBase::refreshRow(int row)
{
    const TMexparaInfo *info = m_plan->Item(row);
    m_lv->topLevelItem(row)->setText(0, info->CalcNativeTitle(m_kind, m_inst->PBStyle()));
    m_lv->topLevelItem(row)->setText(1, info->Title);
}

void TFMMexparasBase::reloadRows()
{
    m_lv->clear();
    for (const auto &item : m_plan->Items())
        addRow(*item);
}

// Brackets the change with the task form's two notifications. If the core refuses, the error is
// held back until the second one has run, so the views are rebuilt before the message box opens.
bool TFMMexparasBase::applyPlan()
{
    if (m_instForm)
        m_instForm->DoBeforeMexparasChange(m_subject, m_kind);
    QString failure;
    try {
        std::vector<TMexpara *> added;
        m_subject->MextremeSide(m_kind)->Mexparas()->ApplyPlan(*m_plan, added);
        m_plan->DoAfterApply(added);
        // Set only once both calls above have gone through, and not reset by a later refusal.
        m_applied = true;
    } catch (const FbError &e) {
        failure = e.message();
    }
    // Also after a refusal: the views are rebuilt from the segments as they stand.
    if (m_instForm)
        m_instForm->DoAfterMexparasChange(m_subject, m_kind);
    if (!failure.isEmpty()) {
        MessageBox::critical(this, failure);
        return false;
    }
    return true;
}

// Runs the segmenter for the given style and appends its result to the plan and the list together.
// Returning true with a count of 0 is possible when the segmenter yields no segments.
bool TFMMexparasBase::addGenerated(TPVStyle pvStyle, int *added)
{
    *added = 0;
    TMextremeSide &side = *m_subject->MextremeSide(m_kind);
    std::vector<TMexparaInfo> infos;
    Status made;
    if (pvStyle == pvs计数) {
        TTentativeScheme计数 scheme(side);
        made = scheme.GetMexparaInfos(infos);
    } else {
        RandomSource random = RandomSource::clockSeeded();
        TTentativeScheme拟值 scheme(side, random);
        made = scheme.GetMexparaInfos(infos);
    }
    // Nothing has been added yet at this point, so a failure leaves plan and list as they were.
    if (!made)
        return false;
    for (const TMexparaInfo &info : infos) {
        m_plan->AddItem(info);
        addRow(info);
    }
    *added = int(infos.size());
    return true;
}

// --- By count ---------------------------------------------------------------------------------

TFM计数Mexparas::TFM计数Mexparas(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm,
                                 QWidget *parent)
    : TFMMexparasBase(inst, subject, kind, instForm, parent)
{
    setObjectName(QStringLiteral("TFM计数Mexparas"));
    auto *banner = new QLabel(QStringLiteral("【当前均衡模式:常规逐段均衡】"), this);
    banner->setObjectName(QStringLiteral("lbMode"));
    banner->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e99;"));
    auto *note = new QLabel(
        QStringLiteral("注：本系统另外特别支持\"超强逐点均衡\"模式,对高低分公平分配有极高要求者可在新建任务时选用。"), this);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setWordWrap(true);

    m_btnAuto = namedButton(this, "btnAuto", QStringLiteral("自动划分段落"));
    QPushButton *btnNew = namedButton(this, "btnNew", QStringLiteral("自定义段落"));
    QPushButton *btnDelete = namedButton(this, "btnDelete", QStringLiteral("删除"));
    QPushButton *btnClear = namedButton(this, "btnClear", QStringLiteral("清空"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(note);
    layout->addLayout(listWithButtons(m_lv, {m_btnAuto, btnNew, btnDelete, btnClear}), 1);
    // The button row gets applyPlan as a callback whose result tells whether the plan was taken.
    layout->addLayout(applyOkCancelRow(this, [this] { return applyPlan(); }));

    connect(m_btnAuto, &QPushButton::clicked, this, &TFM计数Mexparas::autoDivide);
    connect(btnNew, &QPushButton::clicked, this, &TFM计数Mexparas::newSegment);
    connect(m_lv, &QTreeWidget::itemDoubleClicked, this, &TFM计数Mexparas::editSegment);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteRows(false); });
    connect(btnClear, &QPushButton::clicked, this, [this] { deleteRows(true); });
    resize(560, 440);
}

QPushButton *TFM计数Mexparas::Button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Generated segments are appended, so the list must be empty first or they would mix with the
// existing ones.
void TFM计数Mexparas::autoDivide()
{
    if (m_plan->Count() > 0) {
        MessageBox::information(this, QStringLiteral("自动划段前请先清空所有段落!"));
        return;
    }
    int added = 0;
    // addGenerated drops the segmenter's status, so the reason shown to the user is asked for
    // again from checkSegmentable.
    if (!addGenerated(pvs计数, &added))
        MessageBox::information(this, checkSegmentable(*m_subject->MextremeSide(m_kind)).message());
}

void TFM计数Mexparas::newSegment()
{
    TFMMexpara dialog(*m_plan, nullptr, this);
    // The segment dialog has already put the definition into the plan; only the row is still to be
    // added.
    if (dialog.exec() == QDialog::Accepted && dialog.AddedItem())
        addRow(*dialog.AddedItem());
}

void TFM计数Mexparas::editSegment()
{
    // A double click can leave several rows selected, or none, when modifier keys are held; the
    // edit needs exactly one.
    const QList<QTreeWidgetItem *> selected = m_lv->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = m_lv->indexOfTopLevelItem(selected.first());
    TFMMexpara dialog(*m_plan, m_plan->Item(row), this);
    // Accepting wrote the edit into the plan's own definition, so redrawing the row is enough.
    if (dialog.exec() == QDialog::Accepted)
        refreshRow(row);
}

void TFM计数Mexparas::deleteRows(bool all)
{
    // Goes backwards so that the indices still to come stay valid in the plan and the list. With
    // rows 0 and 2 marked, 2 is removed first and 0 is still 0.
    for (int row = m_lv->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem *item = m_lv->topLevelItem(row);
        if (!all && !item->isSelected())
            continue;
        m_plan->DelItem(m_plan->Item(row));
        // Deleting the item also takes it out of the tree, which keeps the rows level with the
        // plan.
        delete item;
    }
}

// --- By target value (extra-strong mode) -------------------------------------------------------

TFM拟值Mexparas::TFM拟值Mexparas(TInst *inst, TMSubject *subject, TMextremeKind kind, TFormInst *instForm,
                                 QWidget *parent)
    : TFMMexparasBase(inst, subject, kind, instForm, parent),
      m_btnEnable(namedButton(this, "btnEnable", QStringLiteral("启用超强逐点均衡"))),
      m_btnDisable(namedButton(this, "btnDisable", QStringLiteral("停用超强逐点均衡")))
{
    setObjectName(QStringLiteral("TFM拟值Mexparas"));
    auto *banner = new QLabel(QStringLiteral("【当前均衡模式:超强逐点均衡】"), this);
    banner->setObjectName(QStringLiteral("lbMode"));
    banner->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e99;"));
    auto *explanation = new QLabel(
        QStringLiteral("超强逐点均衡不再按人数划分段落,而是从%1分一端起,按每名学生成绩偏离平均分的程度逐点试分,"
                       "自动找出使各班所得份额最接近的分界,把%1分方向的学生全部划入相互嵌套的段落,"
                       "使各班在每一分界之前所得的%1分学生份额都尽量相等。\n"
                       "启用后系统自动生成全部段落;停用则删除全部段落。")
            .arg(sideWord(kind)),
        this);
    explanation->setObjectName(QStringLiteral("lbExplanation"));
    explanation->setWordWrap(true);
    // The rows are for display only in this mode; segments come and go all together through the
    // two switches.
    m_lv->setSelectionMode(QAbstractItemView::NoSelection);
    QPushButton *btnOK = namedButton(this, "btnOK", QStringLiteral("确定"));
    btnOK->setDefault(true);

    auto *switches = new QHBoxLayout;
    switches->addWidget(m_btnEnable);
    switches->addWidget(m_btnDisable);
    switches->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(explanation);
    layout->addLayout(switches);
    layout->addWidget(m_lv, 1);
    layout->addLayout(buttonRow({btnOK}));

    connect(m_btnEnable, &QPushButton::clicked, this, &TFM拟值Mexparas::enableMode);
    connect(m_btnDisable, &QPushButton::clicked, this, &TFM拟值Mexparas::disableMode);
    // OK only closes the dialog, since the switches have already applied their change.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    updateButtons();
    resize(560, 440);
}

// Looks at the task's segments and not at the plan, so after a refused apply the buttons still
// show the mode that is really in force.
void TFM拟值Mexparas::updateButtons()
{
    const bool active = m_subject->MextremeSide(m_kind)->Mexparas()->Count() > 0;
    m_btnEnable->setEnabled(!active);
    m_btnDisable->setEnabled(active);
}

// Fills the plan from the segmenter and applies it right away. A failed run and a run without
// segments give the same message and skip the apply.
void TFM拟值Mexparas::enableMode()
{
    int added = 0;
    if (!addGenerated(pvs拟值, &added) || added == 0) {
        MessageBox::information(this, QStringLiteral("当前数据不适合启用") + sideWord(m_kind)
                                          + QStringLiteral("分超强逐点精细均衡!"));
        return;
    }
    const bool applied = applyPlan();
    // Refreshed after a refusal too, and before the success message opens.
    updateButtons();
    if (applied)
        MessageBox::information(this, QStringLiteral("已启用超强逐点均衡!"));
}

// Switching off means applying an empty plan, which removes the side's segments from the task. The
// plan is emptied from the end and the list redrawn before the apply.
void TFM拟值Mexparas::disableMode()
{
    for (int i = m_plan->Count() - 1; i >= 0; --i)
        m_plan->DelItem(m_plan->Item(i));
    reloadRows();
    const bool applied = applyPlan();
    updateButtons();
    if (applied)
        MessageBox::information(this, QStringLiteral("已停用超强逐点均衡!"));
}

} // namespace fb::app
