#pragma once
// The three aspect forms of a task: all students (TFormInstStudents), one class
// (TFormInstBan) and the class statistics (TFormInstRet). Each shows a read-only DataGrid
// over its own MemTable; ResultViewRecords.h says what the tables hold.

#include "app/TInstTab.h"

namespace fb::app {

class DataGrid;
class MemTable;

class TFormInstResultView : public TFormInstAspect {
    Q_OBJECT
public:
    TFormInstResultView(TInst *inst, TFormInst *instForm, QWidget *parent);
    MemTable *Table() const { return m_table; }
    DataGrid *Grid() const { return m_grid; }
    void ResetFooterOfColumn(const QString &fullCaption, int footerIndex, const QString &footerText);

protected:
    MemTable *m_table;
    DataGrid *m_grid;
};

class TFormInstStudents : public TFormInstResultView {
    Q_OBJECT
public:
    TFormInstStudents(TInst *inst, TFormInst *instForm, bool wantBanVisible, QWidget *parent);
    void DoOfExecuted() override;
    void DoOfUnExecuted() override;
    void DoAfter已决学生调班(TStudent *student1, TStudent *student2) override;
    // Shows or hides the preset-class column.
    void SetWantBanVisible(bool visible);

Q_SIGNALS:
    // After a division, a click on a student's settled-class cell (the manual reassignment
    // starts from here).
    void settledBanCellClicked(fb::TStudent *student);

private:
    void refreshSettledBans();
};

class TFormInstBan : public TFormInstResultView {
    Q_OBJECT
public:
    TFormInstBan(TInst *inst, TFormInst *instForm, TBan *ban, bool wantBanVisible, QWidget *parent);
    TBan *Ban() const { return m_ban; }
    void DoOfExecuted() override;
    void DoOfUnExecuted() override;
    void DoAfter已决学生调班(TStudent *student1, TStudent *student2) override;

private:
    void showClassCount();
    TBan *m_ban;
};

class TFormInstRet : public TFormInstResultView {
    Q_OBJECT
public:
    // `advance` is called once per column built (the task form's progress).
    TFormInstRet(TInst *inst, TFormInst *instForm, QWidget *parent, const std::function<void()> &advance = {});
    void DoOfExecuted() override;
    void DoOfUnExecuted() override;
    void DoAfter已决学生调班(TStudent *student1, TStudent *student2) override;
    // Segments of a side change: the table is closed and its segment columns dropped
    // before; afterwards the columns of the new segments are built and the table refilled
    // (only for tasks that balance extreme marks by counting, which show such columns).
    void DoBeforeMexparasChange(TMSubject *subject, TMextremeKind kind) override;
    void DoAfterMexparasChange(TMSubject *subject, TMextremeKind kind) override;

private:
    void refill();
};

} // namespace fb::app
