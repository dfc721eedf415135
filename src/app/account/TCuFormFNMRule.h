#pragma once
// TCuFormFNMRule (字段识别规则定义): shows and edits one field-name rule of the rule book
// manager. Three states: browsing a rule (inputs locked, "修改" and "删除" offered), a new
// rule and editing the shown rule (inputs, "确定" and "取消" offered). "确定" checks the
// inputs and hands the rule to the manager, which changes the book and its list; the editor
// then shows the rule again in browse state.

#include "model/Enums.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace fb {
class TFNMRule;
}

namespace fb::app {

class TCuFormFNMRuleBook;

class TCuFormFNMRule : public QDialog {
    Q_OBJECT
public:
    enum TItemState { isBrowse, isNew, isEdit };

    // `manager` must outlive the editor; `rule` (CreateBeginAsBrowse) is one of its book's.
    static TCuFormFNMRule *CreateBeginAsNew(TCuFormFNMRuleBook *manager);
    static TCuFormFNMRule *CreateBeginAsBrowse(TCuFormFNMRuleBook *manager, TFNMRule *rule);

    TItemState State() const { return m_state; }
    // The rule shown; null after a deletion or a cancelled new rule.
    TFNMRule *Rule() const { return m_rule; }

    void Edit();      // "修改"
    bool Confirm();   // "确定": false when an input is missing (the user was told)
    void Cancel();    // "取消"
    void Delete();    // "删除", after the manager's question

private:
    TCuFormFNMRule(TCuFormFNMRuleBook *manager, TFNMRule *rule, TItemState state);
    void setState(TItemState state);
    void showRule();
    void clearInputs();
    void updateNoFlagBox();
    bool chosenKind(TStudentFieldKind &kind) const;

    TCuFormFNMRuleBook *m_manager;  // non-owning
    TFNMRule *m_rule;               // non-owning: the book owns it
    TItemState m_state = isBrowse;

    QLineEdit *m_edFlag;
    QComboBox *m_cbFlagPos;
    QComboBox *m_cbFieldKind;
    QCheckBox *m_ckNoFlag;
    QPushButton *m_btnEdit;
    QPushButton *m_btnDelete;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QPushButton *m_btnClose;
};

} // namespace fb::app
