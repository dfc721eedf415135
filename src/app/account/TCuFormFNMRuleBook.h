#pragma once
// TCuFormFNMRuleBook (字段自动识别规则管理): the field-name rule book as a checked list in
// priority order, where rules are added, defined, deleted, enabled, disabled and moved (by
// buttons or by dragging a line onto another). The book is changed at once; on closing a
// changed book is saved to the store. A failed save is told and the book keeps the changes;
// `Changed()` stays true so the caller can hand it to the next manager, which saves again.

#include "model/Enums.h"

#include <QDialog>
#include <QList>

class QMenu;
class QPushButton;
class QTableWidget;

namespace fb {
class TFNMRule;
class TFNMRuleBook;
}
namespace fb::storage {
class Server;
}

namespace fb::app {

class RuleListWidget;

class TCuFormFNMRuleBook : public QDialog {
    Q_OBJECT
public:
    // `book` and `server` are not owned and must outlive the dialog. `changed`: the book
    // holds changes an earlier manager could not save.
    TCuFormFNMRuleBook(TFNMRuleBook *book, const storage::Server *server, bool changed = false,
                       QWidget *parent = nullptr);

    TFNMRuleBook *Book() const { return m_book; }
    bool Changed() const { return m_changed; }
    QTableWidget *List() const;

    // The rules of the selected lines, in book order.
    QList<TFNMRule *> SelectedRules() const;
    void SelectRules(const QList<TFNMRule *> &rules);

    // The commands of the buttons and the pop-up menu.
    void AddRule();                      // 添加规则: the editor on a new rule
    void DefineSelected();               // 规则定义: the editor on the current line's rule
    void DeleteSelected();               // 删除规则, after "确定要删除选中的规则吗？！"
    void SetSelectedEnabled(bool on);    // 启用选中项 / 禁用选中项
    void MoveSelected(int step);         // ↑提升优先顺序 (-1) / ↓降低优先顺序 (+1)
    void MoveRuleTo(TFNMRule *rule, int toIndex);  // a line dropped onto another

    // What the editor does to the book; each refreshes the list and marks the book changed.
    TFNMRule *AppendEnabledRule(const QString &flag, TFNMRuleFlagPos flagPos, TStudentFieldKind kind,
                                bool noFlagWhenNotXBWB);
    void UpdateRule(TFNMRule *rule, const QString &flag, TFNMRuleFlagPos flagPos, TStudentFieldKind kind,
                    bool noFlagWhenNotXBWB);
    // Asks "确定要删除选中的规则吗？！"; true when the user agreed and the rules are gone.
    bool AskAndDeleteRules(const QList<TFNMRule *> &rules);

    // Saves a changed book; false (after telling the user) when saving failed.
    bool SaveIfChanged();

public Q_SLOTS:
    void reject() override;  // closing: saves a changed book, then closes

private:
    void fill();
    void markChanged() { m_changed = true; }
    void onItemChanged(int row, int column);
    void openEditor(class TCuFormFNMRule *editor);

    TFNMRuleBook *m_book;               // non-owning
    const storage::Server *m_server;    // non-owning
    bool m_changed;
    bool m_filling = false;
    RuleListWidget *m_list;
    QMenu *m_popup;
    QPushButton *m_btnSave;
};

} // namespace fb::app
