/*
 * Translates column descriptions and figures from the results library into fields, columns, rows
 * and footers of a MemTable. A table is set up first, which fixes its fields, and filled
 * afterwards; the fill functions ask the library for the columns again and write by field name.
 * Student views are filled record by record and can be refreshed in part, while the summary is
 * computed anew on each call. Nothing is remembered between calls except what the table itself
 * holds.
 */
#include "app/ResultViewRecords.h"

#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TStudent.h"
#include "results/ResultSummary.h"
#include "results/StudentView.h"

namespace fb::app {

namespace {

const QString kSN1 = QStringLiteral("SN1");
// Besides naming the field, its presence in a table tells whether the view was set up with settled
// classes.
const QString kSettledBanSN1 = QStringLiteral("SettledBanSN1");
constexpr int kDefaultWidth = 64;

// The columns of a table's student view, kept beside the table so records can be written.
std::vector<results::StudentViewColumn> columnsOf(const MemTable &table, const TInst &inst)
{
    // Recovers the flag given to SetUpStudentView() from the fields, so the same column list comes
    // back without being stored.
    const bool withSettledBan = table.fieldIndex(kSettledBanSN1) >= 0;
    return results::studentViewColumns(inst, withSettledBan);
}

// The type decides how MemTable aligns the cells; it does not convert the values written to them.
QMetaType::Type studentFieldType(results::StudentColumnKind kind)
{
    switch (kind) {
    case results::StudentColumnKind::SN1:
    case results::StudentColumnKind::WantBan:
    case results::StudentColumnKind::SettledBan:
        return QMetaType::Int;
    case results::StudentColumnKind::Mark:
        return QMetaType::Double;
    default:
        return QMetaType::QString;
    }
}

// WriteToResultView() also relies on this choice: every type but Double has its figures rounded to
// whole numbers.
QMetaType::Type summaryFieldType(results::SummaryColumnKind kind)
{
    switch (kind) {
    case results::SummaryColumnKind::BanSN1:
    case results::SummaryColumnKind::NOS:
        return QMetaType::Short;
    case results::SummaryColumnKind::DivisionItem:
        return QMetaType::Int;
    default:
        return QMetaType::Double;
    }
}

void applyFooters(MemTable &table, const results::ResultSummary &summary)
{
    // Footers are matched by column title. A title the table lacks is passed over, because
    // ResetFooterOfColumn() would throw on it.
    for (const results::SummaryColumn &c : summary.columns)
        for (int line = 0; line < c.footers.size(); ++line)
            if (table.columnIndexOfTitle(c.title) >= 0)
                table.ResetFooterOfColumn(c.title, line, c.footers[line]);
}

} // namespace

void SetUpStudentView(MemTable &table, const TInst &inst, bool withSettledBan, bool wantBanVisible)
{
    QList<FieldDef> fields;
    QList<GridColumn> columns;
    for (const results::StudentViewColumn &c : results::studentViewColumns(inst, withSettledBan)) {
        fields.append({c.fieldName, studentFieldType(c.kind), 0});
        GridColumn column(c.fieldName, c.title, c.width > 0 ? c.width : kDefaultWidth);
        // A hidden preset-class column still gets its field and values, so it can be shown later
        // without rebuilding the table.
        column.visible = !c.presetClass || wantBanVisible;
        // The first footer line gives the number of students under this column; mark columns start
        // with an empty line to be filled later through ResetFooterOfColumn().
        if (c.kind == results::StudentColumnKind::Xingming)
            column.footers = {QString::number(inst.Students()->Count())};
        else if (c.kind == results::StudentColumnKind::Mark)
            column.footers = {QString()};
        columns.append(column);
    }
    // Setting the fields drops the rows, so a view that is set up again has to be filled again.
    table.setFields(fields);
    table.setColumns(columns);
}

void ViewRecord_全纪录填写(MemTable &table, int row, const TStudent &student)
{
    // A group column appears with the task's first group; a view set up before it has no
    // such field and shows it from the next time the task is opened.
    for (const results::StudentViewColumn &c : columnsOf(table, *student.Inst())) {
        if (table.fieldIndex(c.fieldName) >= 0)
            table.setValue(row, c.fieldName, results::studentViewValue(student, c));
    }
}

void ViewDataSet_全纪录填写(MemTable &table, const TInst &inst)
{
    // The table must be open before the first appendRow(), which throws on a closed one.
    table.clearRows();
    table.open();
    for (const auto &student : *inst.Students())
        ViewRecord_全纪录填写(table, table.appendRow(), *student);
}

void ViewDataSet_局部字段刷新_录取班级(MemTable &table, const TInst &inst, const QList<const TStudent *> &students)
{
    // A task without a settled-class field shows no such column.
    if (table.fieldIndex(kSettledBanSN1) < 0)
        return;
    // An empty list stands for all students, so a caller with nothing to refresh must not pass
    // one.
    QList<const TStudent *> which = students;
    if (which.isEmpty())
        for (const auto &s : *inst.Students())
            which.append(s.get());
    for (const TStudent *s : which) {
        // Records are found by number, not by position, so the refresh also works on a reordered
        // table. Each lookup scans from the top: 1000 students in table order take 500500
        // comparisons in one pass.
        const int row = table.findRow(kSN1, s->SN1());
        // A student without a settled class gets a null, which clears the class shown before.
        if (row >= 0)
            table.setValue(row, kSettledBanSN1, s->SettledBan() ? QVariant(s->SettledBan()->SN1()) : QVariant());
    }
    // The groups may have been edited since the view was filled: their columns follow too.
    for (const results::StudentViewColumn &c : columnsOf(table, inst)) {
        // Only the group columns are rewritten, and only those the table was set up with;
        // setValue() would throw on an unknown field.
        if ((c.kind != results::StudentColumnKind::Jus && c.kind != results::StudentColumnKind::Sans)
            || table.fieldIndex(c.fieldName) < 0)
            continue;
        for (const TStudent *s : which) {
            const int row = table.findRow(kSN1, s->SN1());
            if (row >= 0)
                table.setValue(row, c.fieldName, results::studentViewValue(*s, c));
        }
    }
}

void View_录取学生填写(MemTable &table, const TBan &ban)
{
    table.clearRows();
    table.open();
    for (const TStudent *student : ban.Students())
        ViewRecord_全纪录填写(table, table.appendRow(), *student);
}

// Leaves the table closed and without rows. The summary's rows are ignored here; only its columns
// and footers are used.
void SetUpResultView(MemTable &table, const TInst &inst)
{
    const results::ResultSummary summary = results::buildResultSummary(inst);
    QList<FieldDef> fields;
    QList<GridColumn> columns;
    for (const results::SummaryColumn &c : summary.columns) {
        fields.append({c.fieldName, summaryFieldType(c.kind), 0});
        GridColumn column(c.fieldName, c.title, c.width > 0 ? c.width : kDefaultWidth);
        column.footers = c.footers;
        column.boldFirstFooter = true;
        columns.append(column);
    }
    table.close();
    table.setFields(fields);
    table.setColumns(columns);
}

// The table must have been set up for the same summary columns, since setValue() throws on a field
// it does not have.
void WriteToResultView(MemTable &table, const TInst &inst)
{
    const results::ResultSummary summary = results::buildResultSummary(inst);
    table.clearRows();
    table.open();
    for (const std::vector<double> &values : summary.rows) {
        const int row = table.appendRow();
        // The shorter of the two lengths ends the loop: with five columns and three values the
        // last two cells stay null.
        for (size_t c = 0; c < summary.columns.size() && c < values.size(); ++c) {
            const results::SummaryColumn &column = summary.columns[c];
            const bool whole = summaryFieldType(column.kind) != QMetaType::Double;
            // The summary delivers every figure as a double. Rounding makes 29.9999 a 30, where
            // plain conversion to int would give 29.
            table.setValue(row, column.fieldName, whole ? QVariant(qRound(values[c])) : QVariant(values[c]));
        }
    }
    applyFooters(table, summary);
}

void SetResultFooters(MemTable &table, const TInst &inst)
{
    applyFooters(table, results::buildResultSummary(inst));
}

} // namespace fb::app
