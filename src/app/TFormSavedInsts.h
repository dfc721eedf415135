#pragma once
// The list of the user's saved tasks, shown by 打开任务 and 删除任务: one row per task with
// its brief, creation and last-change times, students, classes and whether it is divided.
// The user picks one row; the dialog returns that task's identifier and changes nothing
// itself (the main window opens or deletes the task).

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;

namespace fb::app {

struct SavedInstRow {
    QString InstID;
    QString TaskBrief;
    QDateTime Created;
    QDateTime Changed;
    int StudentCount = 0;
    int TrackCount = 0;
    bool Executed = false;
    bool Saved = true;       // false: registered by an older version, its roster only
    bool OpenInTab = false;  // shown in a tab of this window
};

class TFormSavedInsts : public QDialog {
    Q_OBJECT
public:
    enum Purpose { ToOpen, ToDelete };

    // The rows in the order given; the first row is selected.
    TFormSavedInsts(Purpose purpose, const QList<SavedInstRow> &rows, QWidget *parent = nullptr);

    QTreeWidget *List() const { return m_lv; }
    QPushButton *OkButton() const { return m_btnOK; }
    // The identifier of the selected row, empty when none is selected.
    QString ChosenInstID() const;
    // Selects the row of `instId`; false when there is none.
    bool Choose(const QString &instId);

private:
    QList<SavedInstRow> m_rows;
    QTreeWidget *m_lv = nullptr;
    QPushButton *m_btnOK = nullptr;
};

// How the list shows a time: local time to the minute, "-" for none.
QString SavedInstTimeText(const QDateTime &time);
// A task as named to the user wherever two tasks from one list must be told apart (tabs,
// questions): "初一新生（2027-01-04 17:50 创建，12 个班）".
QString TaskNameText(const QString &brief, const QDateTime &created, int trackCount);

} // namespace fb::app
