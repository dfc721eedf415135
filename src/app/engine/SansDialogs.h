#pragma once
// The exclusion-group dialogs of a task:
//  - TFMSans "互斥分散组": the task's groups — automatic groups of names that sound alike,
//    custom groups, change, delete, clear, apply — edited in a TSansPlan made when it opens;
//  - TFMSan "互斥分散组成员": the members of one group;
//  - TFMStudentsSector "选择学生": students chosen by their numbers or names, typed or
//    picked from a list that filters by name.
// The task is not owned and must outlive the dialogs.

#include "engine/TSansPlan.h"
#include "model/Forward.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace fb::app {

// The items of a delimited list: separated by `delimiter` or by blanks (characters up to
// U+0020), double quotes group an item (a doubled quote stands for one); a delimiter at the
// very end gives a last, empty item.
QStringList SplitDelimitedText(const QString &text, QChar delimiter = QLatin1Char(','));

// One item typed in the student chooser: a serial number ("7") or a range of them ("3-6",
// both ends included). False for anything else, a reversed range included.
bool ParseSN1Range(const QString &item, int &first, int &last);

class TFMStudentsSector : public QDialog {
    Q_OBJECT
public:
    // `existing`: students that cannot be chosen again (the group's members).
    TFMStudentsSector(TInst *inst, std::vector<TStudent *> existing, QWidget *parent = nullptr);

    // After OK: the chosen students, in the order typed.
    const std::vector<TStudent *> &Chosen() const { return m_chosen; }
    QLineEdit *Edit() const { return m_ed; }
    QLineEdit *FindEdit() const { return m_edFind; }
    QListWidget *StudentList() const { return m_lvStudents; }
    QPushButton *OkButton() const { return m_ok; }

    void accept() override;

private:
    // Adds a student's number to what is typed.
    void pick(int sn1);
    // The number of the one student named `name`; otherwise the fault to show.
    QString sn1OfName(const QString &name, int &sn1) const;

    TInst *m_inst;
    std::vector<TStudent *> m_existing;
    std::vector<TStudent *> m_chosen;
    QLineEdit *m_ed;
    QLineEdit *m_edFind;
    QListWidget *m_lvStudents;
    QPushButton *m_ok;
};

class TFMSan : public QDialog {
    Q_OBJECT
public:
    // Edits `members` in place; the caller hands in a copy and takes it on OK. The same
    // dialog edits a keep-together group under its own title.
    TFMSan(TInst *inst, TSanInfo &members, QWidget *parent = nullptr,
           const QString &title = QStringLiteral("互斥分散组成员"));

    QListWidget *List() const { return m_lv; }
    QPushButton *Button(const QString &objectName) const;

    void accept() override;

private:
    void addMembers();
    void removeMembers();
    void reloadRows();

    TInst *m_inst;
    TSanInfo &m_members;
    QListWidget *m_lv;
};

class TFMSans : public QDialog {
    Q_OBJECT
public:
    TFMSans(TInst *inst, QWidget *parent = nullptr);

    TSansPlan &Plan() const { return *m_plan; }
    QListWidget *List() const { return m_lv; }
    QMenu *PopupMenu() const { return m_pm; }
    QPushButton *Button(const QString &objectName) const;
    // Whether an apply (应用 or 确定) changed the task while the dialog was open.
    bool Applied() const { return m_applied; }

private:
    void autoHomonyms();
    void newGroup();
    void changeGroup();
    void deleteRows(bool all);
    bool applyPlan();
    void addRow(const TSanInfo &info);

    TInst *m_inst;
    std::unique_ptr<TSansPlan> m_plan;
    QListWidget *m_lv;
    QMenu *m_pm;
    bool m_applied = false;
};

} // namespace fb::app
