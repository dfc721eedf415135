#pragma once
// The keep-together group dialog of a task, TFMJus "同班组": the task's groups of students who
// must share a class (twins, siblings, a child with a companion), added, changed and removed
// on a copy that Apply/OK hands to the task. Members are chosen by their numbers (ranges
// allowed) in the member dialog of the exclusion groups; every change is checked as a run
// would check it (no more members than a class holds, no presets in different classes, no
// two members in one keep-apart group, no student in two groups).
// The task is not owned and must outlive the dialog.

#include "model/Forward.h"
#include "model/TJu.h"

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;

namespace fb::app {

class TFMJus : public QDialog {
    Q_OBJECT
public:
    explicit TFMJus(TInst *inst, QWidget *parent = nullptr);

    QListWidget *List() const { return m_lv; }
    QPushButton *Button(const QString &objectName) const;
    // The planned groups, in list order.
    const std::vector<std::unique_ptr<TJuInfo>> &Items() const { return m_items; }
    // Apply or OK handed groups to the task (the caller then saves it).
    bool Applied() const { return m_applied; }

private:
    void newGroup();
    void changeGroup();
    void deleteRows(bool all);
    bool applyPlan();
    // The planned groups with `info` put at `row` (appended for −1) pass the checks; says
    // why not otherwise.
    bool checkWith(const TJuInfo &info, int row);

    TInst *m_inst;
    std::vector<std::unique_ptr<TJuInfo>> m_items;
    QListWidget *m_lv;
    bool m_applied = false;
};

} // namespace fb::app
