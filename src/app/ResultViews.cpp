/*
 * Fills the three result forms from the task and keeps them in step with it. Each form sets up its
 * table's columns in the constructor and then rewrites rows or footers when one of its Do… methods
 * is called, since the tables hold copies. The students form keeps its rows and rewrites the
 * settled class alone, while the class and statistics forms drop or refill their rows.
 */
#include "app/ResultViews.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViewRecords.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"

#include <QVBoxLayout>

namespace fb::app {

// The grid is built over the table, so m_table has to stay declared before m_grid: members are
// initialised in declaration order, whatever this list says.
TFormInstResultView::TFormInstResultView(TInst *inst, TFormInst *instForm, QWidget *parent)
    : TFormInstAspect(inst, instForm, parent), m_table(new MemTable(this)), m_grid(new DataGrid(m_table, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void TFormInstResultView::ResetFooterOfColumn(const QString &fullCaption, int footerIndex,
                                              const QString &footerText)
{
    m_table->ResetFooterOfColumn(fullCaption, footerIndex, footerText);
}

// --- All students ----------------------------------------------------------------------

TFormInstStudents::TFormInstStudents(TInst *inst, TFormInst *instForm, bool wantBanVisible, QWidget *parent)
    : TFormInstResultView(inst, instForm, parent)
{
    setObjectName(QStringLiteral("TFormInstStudents"));
    SetUpStudentView(*m_table, *inst, true, wantBanVisible);
    ViewDataSet_全纪录填写(*m_table, *inst);
    m_grid->applyColumns();
    connect(m_grid, &DataGrid::cellClicked, this, [this](int row, int column) {
        if (!Inst()->Executed() || m_table->column(column).fieldName != QStringLiteral("SettledBanSN1"))
            return;
        // The student is found by the record's SN1, not by the row number, so the row's position
        // need not match the task order. SN1 counts from 1: SN1 5 is at(4). A value that is no
        // number becomes 0 and fails the range check.
        const int sn1 = m_table->value(row, QStringLiteral("SN1")).toInt();
        if (sn1 >= 1 && sn1 <= Inst()->Students()->Count())
            Q_EMIT settledBanCellClicked(Inst()->Students()->at(sn1 - 1));
    });
}

void TFormInstStudents::refreshSettledBans()
{
    // No student list is passed, which means all records.
    ViewDataSet_局部字段刷新_录取班级(*m_table, *Inst());
    if (m_table->rowCount() > 0)
        m_grid->view()->setCurrentIndex(m_table->index(0, 0));
}

void TFormInstStudents::DoOfExecuted()
{
    refreshSettledBans();
}

void TFormInstStudents::DoOfUnExecuted()
{
    refreshSettledBans();
}

void TFormInstStudents::DoAfter已决学生调班(TStudent *student1, TStudent *student2)
{
    // Two records are rewritten and the current cell stays where it is, unlike after
    // refreshSettledBans.
    ViewDataSet_局部字段刷新_录取班级(*m_table, *Inst(), {student1, student2});
}

void TFormInstStudents::SetWantBanVisible(bool visible)
{
    // The field stays in the table and just its column in the view is hidden, so showing it again
    // needs no refill.
    const int c = m_table->columnIndexOfField(QStringLiteral("WantBanSN1"));
    if (c >= 0)
        m_grid->view()->setColumnHidden(c, !visible);
}

// --- One class ---------------------------------------------------------------------------

TFormInstBan::TFormInstBan(TInst *inst, TFormInst *instForm, TBan *ban, bool wantBanVisible, QWidget *parent)
    : TFormInstResultView(inst, instForm, parent), m_ban(ban)
{
    setObjectName(QStringLiteral("TFormInstBan"));
    // Columns alone are set up here; the rows come with DoOfExecuted.
    SetUpStudentView(*m_table, *inst, false, wantBanVisible);
    m_grid->applyColumns();
    showClassCount();
}

void TFormInstBan::DoOfExecuted()
{
    View_录取学生填写(*m_table, *m_ban);
    showClassCount();
}

void TFormInstBan::DoOfUnExecuted()
{
    m_table->close();
    showClassCount();
}

void TFormInstBan::DoAfter已决学生调班(TStudent *, TStudent *)
{
    // The whole class is read again, whichever two students changed places, so the arguments are
    // not needed.
    View_录取学生填写(*m_table, *m_ban);
    showClassCount();
}

void TFormInstBan::showClassCount()
{
    // The name column counts the students shown: this class's, not the intake's.
    const int c = m_table->columnIndexOfField(QStringLiteral("Xingming"));
    if (c >= 0)
        m_table->ResetFooterOfColumn(m_table->column(c).title, 0,
                                     QString::number(Inst()->Executed() ? m_ban->NOS() : 0));
}

// --- Class statistics -------------------------------------------------------------------

TFormInstRet::TFormInstRet(TInst *inst, TFormInst *instForm, QWidget *parent, const std::function<void()> &advance)
    : TFormInstResultView(inst, instForm, parent)
{
    setObjectName(QStringLiteral("TFormInstRet"));
    SetUpResultView(*m_table, *inst);
    // All columns were built by the one call above, so the progress steps follow together. An
    // empty std::function would throw when called, hence the test.
    if (advance)
        for (int c = 0; c < m_table->columnCount(); ++c)
            advance();
    m_grid->applyColumns();
}

void TFormInstRet::refill()
{
    WriteToResultView(*m_table, *Inst());
    m_table->sortBy(QStringLiteral("SN1"), Qt::AscendingOrder);
}

void TFormInstRet::DoOfExecuted()
{
    refill();
}

void TFormInstRet::DoOfUnExecuted()
{
    m_table->close();
    // Closing drops the rows but the footers are set separately, so they are written again for the
    // undivided task.
    SetResultFooters(*m_table, *Inst());
}

void TFormInstRet::DoAfter已决学生调班(TStudent *, TStudent *)
{
    refill();
}

void TFormInstRet::DoBeforeMexparasChange(TMSubject *, TMextremeKind)
{
    if (Inst()->PVStyle() == pvs计数)
        m_table->close();
}

void TFormInstRet::DoAfterMexparasChange(TMSubject *, TMextremeKind)
{
    if (Inst()->PVStyle() != pvs计数)
        return;
    // The columns are rebuilt even without a division; rows follow only when there is one to show.
    SetUpResultView(*m_table, *Inst());
    m_grid->applyColumns();
    if (Inst()->Executed())
        refill();
}

} // namespace fb::app
