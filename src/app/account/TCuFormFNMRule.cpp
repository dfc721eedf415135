/*
 * Shows, creates, edits and deletes one field rule in a dialog with three states: browse, new and
 * edit. The inputs are only a draft; Confirm() checks them and passes them to the rule book
 * window, which makes the actual change, and then returns to browsing. Cancel() goes back to the
 * stored rule. m_rule is null as long as no stored rule belongs to the window, and setState()
 * derives from it and the state which controls are enabled.
 */
#include "app/account/TCuFormFNMRule.h"

#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "app/account/TCuFormFNMRuleBook.h"
#include "import/TFNMRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

namespace {

// Serves both as the caption of the text row and as the ending of each entry in the position
// choice.
const QString kFlagWord = QStringLiteral("标志字符串");

// The kinds a user may choose for a rule, in the order offered.
const TStudentFieldKind kOfferedKinds[] = {sfkXingming, sfkWantBan, sfkBWK, sfkMSubjectDK, sfkDSubject,
                                           sfk同班组, sfk互斥组};

} // namespace

// The window starts without a rule; Confirm() has the manager create it. The caller gets a heap
// object whose parent is the manager, so it is destroyed with the manager at the latest.
TCuFormFNMRule *TCuFormFNMRule::CreateBeginAsNew(TCuFormFNMRuleBook *manager)
{
    return new TCuFormFNMRule(manager, nullptr, isNew);
}

TCuFormFNMRule *TCuFormFNMRule::CreateBeginAsBrowse(TCuFormFNMRuleBook *manager, TFNMRule *rule)
{
    return new TCuFormFNMRule(manager, rule, isBrowse);
}

TCuFormFNMRule::TCuFormFNMRule(TCuFormFNMRuleBook *manager, TFNMRule *rule, TItemState state)
    : QDialog(manager), m_manager(manager), m_rule(rule),
      m_edFlag(new QLineEdit(this)),
      m_cbFlagPos(new QComboBox(this)),
      m_cbFieldKind(new QComboBox(this)),
      m_ckNoFlag(new QCheckBox(QStringLiteral("默认重命名时剔除标志字符串"), this)),
      m_btnEdit(dialogButton(this, "btnEdit", QStringLiteral("修改"))),
      m_btnDelete(dialogButton(this, "btnDelete", QStringLiteral("删除"))),
      m_btnOK(dialogButton(this, "BtnOK", QStringLiteral("确定"))),
      m_btnCancel(dialogButton(this, "BtnCancel", QStringLiteral("取消"))),
      m_btnClose(dialogButton(this, "btnClose", QStringLiteral("关闭")))
{
    setObjectName(QStringLiteral("TCuFormFNMRule"));
    setWindowTitle(QStringLiteral("字段识别规则定义"));
    m_edFlag->setObjectName(QStringLiteral("edFlag"));
    m_cbFlagPos->setObjectName(QStringLiteral("cbFlagPos"));
    m_cbFieldKind->setObjectName(QStringLiteral("cbFieldKind"));
    m_ckNoFlag->setObjectName(QStringLiteral("ckNoFlagWhenNotXBWB"));

    // Each entry carries its enum value as data. Selections are made with findData and read from
    // currentData, so the order of the entries can change freely.
    for (auto pos : {fpSameToFlag, fpStartsAsFlag, fpEndsAsFlag, fpContainsFlag})
        m_cbFlagPos->addItem(FNMRuleFlagPosToString(pos) + kFlagWord, int(pos));
    for (auto kind : kOfferedKinds)
        m_cbFieldKind->addItem(StudentFieldKindToString(kind), int(kind));
    // A stored rule may propose a kind the choice does not offer: it is shown, not lost.
    if (rule && m_cbFieldKind->findData(int(rule->DefaultFieldKind())) < 0)
        m_cbFieldKind->addItem(StudentFieldKindToString(rule->DefaultFieldKind()), int(rule->DefaultFieldKind()));
    // Visible only while the index is -1, which clearInputs() sets for a new rule.
    m_cbFieldKind->setPlaceholderText(QStringLiteral("（请选择）"));

    QLabel *heading = dialogHeading(this, QStringLiteral("字段识别规则定义"));

    auto *form = new QFormLayout;
    form->addRow(kFlagWord, m_edFlag);
    form->addRow(QStringLiteral("如果导入列名"), m_cbFlagPos);
    form->addRow(QStringLiteral("则默认识别为"), m_cbFieldKind);
    form->addRow(QString(), m_ckNoFlag);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnEdit);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    buttons->addSpacing(12);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The box row keeps its place while the box is hidden, so the window does not jump.
    QSizePolicy keep = m_ckNoFlag->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_ckNoFlag->setSizePolicy(keep);
    setMinimumWidth(460);

    connect(m_cbFieldKind, &QComboBox::currentIndexChanged, this, &TCuFormFNMRule::updateNoFlagBox);
    connect(m_btnEdit, &QPushButton::clicked, this, &TCuFormFNMRule::Edit);
    connect(m_btnDelete, &QPushButton::clicked, this, &TCuFormFNMRule::Delete);
    connect(m_btnOK, &QPushButton::clicked, this, &TCuFormFNMRule::Confirm);
    connect(m_btnCancel, &QPushButton::clicked, this, &TCuFormFNMRule::Cancel);
    // Closing discards whatever is still unconfirmed in the inputs. setState() does not touch this
    // button, so the window can be left in each state.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The inputs are filled before the state is set, so the focus moves to the text only once its
    // content is in place.
    if (state == isNew)
        clearInputs();
    else
        showRule();
    setState(state);
}

// New and edit both count as editing. While browsing, 修改 and 删除 also need a rule, so after a
// delete or a cancelled new rule only 关闭 is left.
void TCuFormFNMRule::setState(TItemState state)
{
    m_state = state;
    const bool editing = state != isBrowse;
    // The casts give the list one element type, which a braced list in a range loop needs.
    for (QWidget *w : {static_cast<QWidget *>(m_edFlag), static_cast<QWidget *>(m_cbFlagPos),
                       static_cast<QWidget *>(m_cbFieldKind), static_cast<QWidget *>(m_ckNoFlag),
                       static_cast<QWidget *>(m_btnOK), static_cast<QWidget *>(m_btnCancel)})
        w->setEnabled(editing);
    m_btnEdit->setEnabled(!editing && m_rule);
    m_btnDelete->setEnabled(!editing && m_rule);
    if (editing)
        m_edFlag->setFocus();
}

void TCuFormFNMRule::showRule()
{
    if (!m_rule) {
        clearInputs();
        return;
    }
    m_edFlag->setText(m_rule->Flag());
    m_cbFlagPos->setCurrentIndex(m_cbFlagPos->findData(int(m_rule->FlagPos())));
    m_cbFieldKind->setCurrentIndex(m_cbFieldKind->findData(int(m_rule->DefaultFieldKind())));
    m_ckNoFlag->setChecked(m_rule->NoFlagWhenNotXBWB());
    // Called directly because currentIndexChanged is not emitted when the index stays the same.
    updateNoFlagBox();
}

void TCuFormFNMRule::clearInputs()
{
    m_edFlag->clear();
    m_cbFlagPos->setCurrentIndex(m_cbFlagPos->findData(int(fpSameToFlag)));
    // Qt selects the first entry added to an empty combo box, so the choice must be cleared
    // explicitly; otherwise a new rule would start with a kind the user never chose.
    m_cbFieldKind->setCurrentIndex(-1);
    m_ckNoFlag->setChecked(false);
    updateNoFlagBox();
}

// Returns false and leaves `kind` untouched when nothing is chosen, so callers must test the
// result before they read it.
bool TCuFormFNMRule::chosenKind(TStudentFieldKind &kind) const
{
    if (m_cbFieldKind->currentIndex() < 0)
        return false;
    kind = TStudentFieldKind(m_cbFieldKind->currentData().toInt());
    return true;
}

void TCuFormFNMRule::updateNoFlagBox()
{
    TStudentFieldKind kind;
    // The order matters: chosenKind() fills `kind`, and the short circuit keeps IsXBWBKind() from
    // reading it uninitialised.
    m_ckNoFlag->setVisible(chosenKind(kind) && !IsXBWBKind(kind));
}

void TCuFormFNMRule::Edit()
{
    if (m_state == isBrowse && m_rule)
        setState(isEdit);
}

// Checks the text, the position and the kind in this order. The first one that fails shows its
// message, gets the focus and leaves the state unchanged, so the user can go on editing. Trimming
// serves only the test for emptiness; the text is passed on as typed, blanks included.
bool TCuFormFNMRule::Confirm()
{
    if (m_state == isBrowse)
        return false;
    if (m_edFlag->text().trimmed().isEmpty()) {
        MessageBox::information(this, QStringLiteral("请确认标志字符串正确填写！"));
        m_edFlag->setFocus();
        return false;
    }
    if (m_cbFlagPos->currentIndex() < 0) {
        MessageBox::information(this, QStringLiteral("请选择映射条件！"));
        m_cbFlagPos->setFocus();
        return false;
    }
    TStudentFieldKind kind;
    if (!chosenKind(kind)) {
        MessageBox::information(this, QStringLiteral("请设定默认映射的字段类型！"));
        m_cbFieldKind->setFocus();
        return false;
    }
    const auto pos = TFNMRuleFlagPos(m_cbFlagPos->currentData().toInt());
    // The box means nothing for kinds named by their own word.
    const bool noFlag = !IsXBWBKind(kind) && m_ckNoFlag->isChecked();
    // The rule returned for a new entry is kept, so a later edit in the same window updates it
    // instead of appending a second one.
    if (m_state == isNew)
        m_rule = m_manager->AppendEnabledRule(m_edFlag->text(), pos, kind, noFlag);
    else
        m_manager->UpdateRule(m_rule, m_edFlag->text(), pos, kind, noFlag);
    // Reads the inputs back from the rule, so the window shows what is stored and not what was
    // typed.
    showRule();
    setState(isBrowse);
    return true;
}

// After an edit the stored values return to the inputs. For a new rule there is nothing to return
// to: showRule() clears the inputs, and the window stays open with them disabled.
void TCuFormFNMRule::Cancel()
{
    if (m_state == isNew)
        m_rule = nullptr;
    showRule();
    setState(isBrowse);
}

void TCuFormFNMRule::Delete()
{
    if (m_state != isBrowse || !m_rule)
        return;
    // The manager asks the user; a false result keeps the rule and the window as they are.
    if (!m_manager->AskAndDeleteRules({m_rule}))
        return;
    // The pointer is dropped before setState(), which then disables 修改 and 删除, and nothing reads
    // the deleted rule again.
    m_rule = nullptr;
    clearInputs();
    setState(isBrowse);
}

} // namespace fb::app
