/*
 * Lets the user tune how strongly each evaluation aim of a task counts. Each row keeps its number
 * apart from the text on screen: typed text becomes the number when the edit loses focus or the
 * dialog applies, while the buttons change the number directly. Applying runs in a fixed order:
 * take the typed rows, check the tolerance, write the weight book, then the spread aim to the task
 * and last to the account. A failing step shows its message and stops the rest, but what earlier
 * steps wrote stays.
 */
#include "app/engine/WeightsDialog.h"

#include "app/AppContext.h"
#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "engine/TEVBook.h"
#include "engine/TPC0EBook.h"
#include "model/EngineSettingFields.h"
#include "model/TInst.h"
#include "storage/Server.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace fb::app {

namespace {

QString bareNumber(double value)
{
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads 0.3. The decimal
    // sign is a point whatever the system locale, matching the C locale TakeTyped parses with.
    return QString::number(value, 'g', 15);
}

bool usable(double value)
{
    // The finite test is needed because infinity passes > 0; NaN, zero and negative values fail as
    // well.
    return std::isfinite(value) && value > 0;
}

// Tasks made while the account weighed spreads 0 have no spread items to adjust.
bool hasSpreadAims(const TInst &inst)
{
    const TEVBook &book = *inst.EVBook();
    for (int i = 0; i < book.MSubjectCount(); ++i)
        if (book.MSubject(i)->Mspread)
            return true;
    return false;
}

} // namespace

TSettingItem::TSettingItem(const QString &caption, double value, QWidget *parent)
    : QWidget(parent),
      m_value(value),
      m_edit(new QLineEdit(this)),
      m_raise(namedButton(this, "btnRaise", QStringLiteral("提升>"))),
      m_lower(namedButton(this, "btnLower", QStringLiteral("<降低"))),
      m_reset(namedButton(this, "btnReset", QStringLiteral("重置")))
{
    m_edit->setObjectName(QStringLiteral("ed"));
    auto *label = new QLabel(caption, this);
    label->setMinimumWidth(90);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_lower);
    row->addWidget(m_raise);
    row->addWidget(m_reset);
    m_edit->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so texts put in by refreshText
    // or the event filter never count as typed.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(m_raise, &QPushButton::clicked, this, [this] { SetEhance(m_value * 2); });
    connect(m_lower, &QPushButton::clicked, this, [this] { SetEhance(m_value / 2); });
    connect(m_reset, &QPushButton::clicked, this, [this] { SetEhance(1.0); });
    refreshText();
}

QString TSettingItem::DisplayText(double value)
{
    return value == 1.0 ? QStringLiteral("标准强度") : QStringLiteral("标准强度×") + bareNumber(value);
}

void TSettingItem::SetEhance(double value)
{
    // Doubling or halving without end would leave the range the weight book accepts.
    if (usable(value))
        m_value = value;
    // Also reached when the value was refused: text typed but not yet taken is dropped and the
    // edit shows the kept number again.
    m_typed = false;
    refreshText();
}

void TSettingItem::refreshText()
{
    // With the focus the edit holds a plain number that can be parsed; without it, the caption
    // form, which TakeTyped would refuse.
    m_edit->setText(m_edit->hasFocus() ? bareNumber(m_value) : DisplayText(m_value));
}

bool TSettingItem::TakeTyped()
{
    if (!m_typed)
        return true;
    // Cleared before the message opens: the box can take the focus from the edit, and the FocusOut
    // then calls TakeTyped again. With the flag still set the same text would be refused twice.
    m_typed = false;
    const QString text = m_edit->text().trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok && usable(value)) {
        m_value = value;
        return true;
    }
    MessageBox::critical(this, QStringLiteral("'%1'不是有效的强度值(须为大于0的数)").arg(text));
    return false;
}

bool TSettingItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn) {
            m_edit->setText(bareNumber(m_value));
        } else if (event->type() == QEvent::FocusOut) {
            // The result is not needed: after a refusal m_value is unchanged, and the next line
            // shows it in place of the bad text.
            TakeTyped();
            m_edit->setText(DisplayText(m_value));
        }
    }
    return QWidget::eventFilter(watched, event);
}

TFMPC0EBook::TFMPC0EBook(TInst *inst, QWidget *parent) : QDialog(parent), m_inst(inst)
{
    setObjectName(QStringLiteral("TFMPC0EBook"));
    setWindowTitle(QStringLiteral("优化调节"));
    const TPC0EBook &book = *inst->PC0EBook();
    QLabel *note = noteLabel(
        this, "lbNote",
        QStringLiteral("自动分班同时兼顾以下各项指标。若希望某项指标更均衡,可提升其强度;"
                       "强度越高,分班时该项越优先得到满足,其余各项则可能略有让步。"
                       "调整后请重新执行自动分班。"));
    auto *group = new QGroupBox(QStringLiteral("各项目指标强度优化调节"), this);
    group->setObjectName(QStringLiteral("gbItems"));
    auto *rows = new QVBoxLayout(group);
    auto row = [&](const char *name, const QString &caption, double value) {
        auto *item = new TSettingItem(caption, value, group);
        item->setObjectName(QString::fromUtf8(name));
        rows->addWidget(item);
        return item;
    };
    m_maverage = row("siMaverage", QStringLiteral("平均分均衡"), book.Maverage());
    const EngineSettings &settings = inst->Settings();
    // The spread weight comes from the task's settings, the other rows' values from the weight
    // book. A row stands for a value above 0, so a stored 0 is shown as 1.
    m_mspread = row("siMspread", settingLabel(engineSettingField("PC0E_Mspread")),
                    settings.PC0E_Mspread > 0 ? settings.PC0E_Mspread : 1.0);
    m_mextremeH = row("siMextremeH", QStringLiteral("高分方向均衡"), book.MextremeHLSides(meH));
    m_mextremeL = row("siMextremeL", QStringLiteral("低分方向均衡"), book.MextremeHLSides(meL));
    m_divisionItem = row("siDivisionItem", QStringLiteral("分类人数均衡"), book.DivisionItem());
    m_san = row("siSan", QStringLiteral("互斥分散"), book.San());

    // The tolerances: the deviation at which an aim counts as met at standard strength.
    auto *tolerances = new QGroupBox(QStringLiteral("均衡容差"), this);
    tolerances->setObjectName(QStringLiteral("gbTolerances"));
    auto *grid = new QGridLayout(tolerances);
    auto *maverageCK = new QLineEdit(bareNumber(settings.CK_Maverage_班均SD), tolerances);
    maverageCK->setObjectName(QStringLiteral("edMaverageCK"));
    maverageCK->setReadOnly(true);
    m_mspreadCK = new QLineEdit(bareNumber(settings.CK_Mspread_班SD), tolerances);
    m_mspreadCK->setObjectName(QStringLiteral("edMspreadCK"));
    m_mspreadCK->setToolTip(QStringLiteral("按每班100人给出；每班人数少时按 (100÷每班人数) 的立方根放宽，多时收紧"));
    grid->addWidget(new QLabel(settingLabel(engineSettingField("CK_Maverage_班均SD")), tolerances), 0, 0);
    grid->addWidget(maverageCK, 0, 1);
    grid->addWidget(new QLabel(settingLabel(engineSettingField("CK_Mspread_班SD")), tolerances), 1, 0);
    grid->addWidget(m_mspreadCK, 1, 1);
    // The disabled tolerance edit is also the flag applyValues reads: with it off, the tolerance
    // is not checked and the spread aim is not written.
    if (!hasSpreadAims(*inst)) {
        const QString why = QStringLiteral("本任务创建时未启用分布均衡");
        for (QWidget *w : std::initializer_list<QWidget *>{m_mspread, m_mspreadCK}) {
            w->setEnabled(false);
            w->setToolTip(why);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(group);
    layout->addWidget(tolerances);
    layout->addLayout(applyOkCancelRow(this, [this] { return applyValues(); }));
    setMinimumWidth(520);
}

TFMPC0EBook::TFMPC0EBook(TInst *inst, AppContext &account, QWidget *parent) : TFMPC0EBook(inst, parent)
{
    m_account = &account;
}

TSettingItem *TFMPC0EBook::Row(const QString &objectName) const
{
    return findChild<TSettingItem *>(objectName);
}

bool TFMPC0EBook::applyValues()
{
    // A value still being typed counts (OK may come by the Enter key).
    for (TSettingItem *item : {m_maverage, m_mspread, m_mextremeH, m_mextremeL, m_divisionItem, m_san}) {
        // Stops at the first refused row, before anything is written to the task; rows taken
        // earlier in the loop keep their new numbers.
        if (!item->TakeTyped())
            return false;
        // Setting the value to itself rewrites the text, so a typed 2.50 becomes 2.5 even while
        // the edit keeps the focus.
        item->SetEhance(item->Ehance());
    }
    bool typed = false;
    const double tolerance = QLocale::c().toDouble(m_mspreadCK->text().trimmed(), &typed);
    // Checked ahead of SetValues, so that a bad tolerance leaves the weight book untouched.
    if (m_mspreadCK->isEnabled() && (!typed || !usable(tolerance))) {
        MessageBox::critical(this, QStringLiteral("'%1'不是有效的容差(须为大于0的数)").arg(m_mspreadCK->text()));
        return false;
    }
    const Status set = m_inst->PC0EBook()->SetValues(1.0, m_maverage->Ehance(), m_mextremeH->Ehance(),
                                                     m_mextremeL->Ehance(), m_divisionItem->Ehance(), m_san->Ehance(),
                                                     true);
    if (!set) {
        MessageBox::critical(this, set.message());
        return false;
    }
    // Set before the spread aim is tried, because the weight book has changed even if that step
    // fails.
    m_applied = true;
    return !m_mspreadCK->isEnabled() || applySpreadAim(tolerance);
}

bool TFMPC0EBook::applySpreadAim(double tolerance)
{
    const double weight = m_mspread->Ehance();
    if (const Status set = m_inst->SetSpreadAim(tolerance, weight); !set) {
        MessageBox::critical(this, set.message());
        return false;
    }
    // Without an account or a current user, changing the task is all there is to do and counts as
    // success.
    if (!m_account || !m_account->CurrentUser())
        return true;
    const storage::Server *server = m_account->Server();
    const Status saved = server ? server->TrySaveSpreadAim(m_account->User().UserCode, tolerance, weight)
                                : Status::error(QStringLiteral("保存失败！"));
    if (!saved) {
        MessageBox::critical(this, saved.message());
        return false;
    }
    return true;
}

} // namespace fb::app
