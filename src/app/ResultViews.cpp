#include "app/ResultViews.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/ResultViewRecords.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"
#include "engine/TMextremeSide.h"

#include <QVBoxLayout>

namespace fb::app {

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
    m_table->setFields(StudentViewFields(*inst, true));
    m_table->setColumns(StudentViewColumns(*inst, true, wantBanVisible));
    ViewDataSet_全纪录填写(*m_table, *inst);
    m_grid->applyColumns();
    connect(m_grid, &DataGrid::cellClicked, this, [this](int row, int column) {
        if (!Inst()->Executed() || m_table->column(column).fieldName != QStringLiteral("SettledBanSN1"))
            return;
        const int sn1 = m_table->value(row, QStringLiteral("SN1")).toInt();
        if (sn1 >= 1 && sn1 <= Inst()->Students()->Count())
            Q_EMIT settledBanCellClicked(Inst()->Students()->at(sn1 - 1));
    });
}

void TFormInstStudents::refreshSettledBans()
{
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
    for (TStudent *s : {student1, student2}) {
        const int row = m_table->findRow(QStringLiteral("SN1"), s->SN1());
        if (row >= 0)
            m_table->setValue(row, QStringLiteral("SettledBanSN1"),
                              s->SettledBan() ? QVariant(s->SettledBan()->SN1()) : QVariant());
    }
}

void TFormInstStudents::SetWantBanVisible(bool visible)
{
    const int c = m_table->columnIndexOfField(QStringLiteral("WantBanSN1"));
    if (c >= 0)
        m_grid->view()->setColumnHidden(c, !visible);
}

// --- One class ---------------------------------------------------------------------------

TFormInstBan::TFormInstBan(TInst *inst, TFormInst *instForm, TBan *ban, bool wantBanVisible, QWidget *parent)
    : TFormInstResultView(inst, instForm, parent), m_ban(ban)
{
    setObjectName(QStringLiteral("TFormInstBan"));
    m_table->setFields(StudentViewFields(*inst, false));
    m_table->setColumns(StudentViewColumns(*inst, false, wantBanVisible));
    m_grid->applyColumns();
}

void TFormInstBan::DoOfExecuted()
{
    View_录取学生填写(*m_table, *m_ban);
}

void TFormInstBan::DoOfUnExecuted()
{
    m_table->close();
}

void TFormInstBan::DoAfter已决学生调班(TStudent *, TStudent *)
{
    View_录取学生填写(*m_table, *m_ban);
}

// --- Class statistics -------------------------------------------------------------------

TFormInstRet::TFormInstRet(TInst *inst, TFormInst *instForm, QWidget *parent, const std::function<void()> &advance)
    : TFormInstResultView(inst, instForm, parent)
{
    setObjectName(QStringLiteral("TFormInstRet"));
    m_table->setFields(ResultViewFields(*inst));
    const QList<GridColumn> columns = ResultViewColumns(*inst);
    for (const GridColumn &column : columns) {
        m_table->addColumn(column);
        if (advance)
            advance();
    }
    SetResultFooters(*m_table, *inst);
    m_grid->applyColumns();
}

void TFormInstRet::refill()
{
    WriteToResultView(*m_table, *Inst());
    m_table->sortBy(QStringLiteral("SN1"), Qt::AscendingOrder);
    SetResultFooters(*m_table, *Inst());
}

void TFormInstRet::DoOfExecuted()
{
    refill();
}

void TFormInstRet::DoOfUnExecuted()
{
    m_table->close();
    SetResultFooters(*m_table, *Inst());
}

void TFormInstRet::DoAfter已决学生调班(TStudent *, TStudent *)
{
    refill();
}

void TFormInstRet::DoBeforeMexparasChange(TMSubject *subject, TMextremeKind kind)
{
    if (Inst()->PVStyle() != pvs计数)
        return;
    m_table->close();
    RemoveColumnsOfMextremeSide(subject, kind);
    RemoveFieldDefsOfMextremeSide(subject, kind);
}

void TFormInstRet::DoAfterMexparasChange(TMSubject *subject, TMextremeKind kind)
{
    if (Inst()->PVStyle() != pvs计数)
        return;
    AddFieldDefsOfMextremeSide(subject, kind);
    AddColumnsOfMextremeSide(subject, kind);
    m_grid->applyColumns();
    if (Inst()->Executed())
        refill();
    else
        SetResultFooters(*m_table, *Inst());
}

void TFormInstRet::AddFieldDefsOfMextremeSide(TMSubject *subject, TMextremeKind kind)
{
    for (const FieldDef &f : MextremeSideFields(*Inst(), *subject, kind))
        m_table->addField(f);
}

void TFormInstRet::AddColumnsOfMextremeSide(TMSubject *subject, TMextremeKind kind)
{
    // The side's columns keep their place: after the other sides' columns of this subject
    // and before those of later subjects, as when the table was first built.
    const QList<GridColumn> wanted = ResultViewColumns(*Inst());
    QList<GridColumn> merged;
    const QList<GridColumn> &current = m_table->columns();
    const QStringList sideFields = [&] {
        QStringList names;
        for (const FieldDef &f : MextremeSideFields(*Inst(), *subject, kind))
            names << f.name;
        return names;
    }();
    for (const GridColumn &c : wanted) {
        if (sideFields.contains(c.fieldName)) {
            merged.append(c);
            continue;
        }
        const int existing = m_table->columnIndexOfField(c.fieldName);
        merged.append(existing >= 0 ? current[existing] : c);
    }
    m_table->setColumns(merged);
}

void TFormInstRet::RemoveFieldDefsOfMextremeSide(TMSubject *subject, TMextremeKind kind)
{
    const QString prefix = MexparaFieldName(*subject, kind, 0).chopped(1);
    QStringList names;
    for (const FieldDef &f : m_table->fields())
        if (f.name.startsWith(prefix))
            names << f.name;
    for (const QString &name : names)
        m_table->removeField(name);
}

void TFormInstRet::RemoveColumnsOfMextremeSide(TMSubject *subject, TMextremeKind kind)
{
    const QString prefix = MexparaFieldName(*subject, kind, 0).chopped(1);
    QStringList names;
    for (const GridColumn &c : m_table->columns())
        if (c.fieldName.startsWith(prefix))
            names << c.fieldName;
    m_table->removeColumnsOfFields(names);
}

} // namespace fb::app
