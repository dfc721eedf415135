#pragma once
// What the result views show of a task, written into their memory tables: the student
// records (all students with their class, or one class's students) and the summary rows
// (one per class). The tables copy the task's figures; call these only while no long work
// runs on the task.
//
// Field names follow the task: "SN1", "BWK", "WantBanSN1", "SettledBanSN1", "Xingming",
// per mark subject name + "|Mark" and name + "|OrderHL", per division subject and note its
// name; in the summary "SN1", "NOS", name + "|Maverage", division subject + "|" + item,
// name + "|ME" + H/L + "|Mexpara" + j.

#include "app/MemTable.h"
#include "model/Enums.h"
#include "model/Forward.h"

#include <QString>

namespace fb::app {

// To `decimals` places, halves to even (85.33350 → 85.334 at 3 places, 85.3345 → 85.334).
double RoundHalfEven(double value, int decimals);

// --- Student views -------------------------------------------------------------------
// The student views' fields; the settled class only for the all-students view.
QList<FieldDef> StudentViewFields(const TInst &inst, bool withSettledBan);
// Their columns, one per task field in field order (see the views).
QList<GridColumn> StudentViewColumns(const TInst &inst, bool withSettledBan, bool wantBanVisible);
// One student's record (TStudent.ViewRecord_全纪录填写).
void ViewRecord_全纪录填写(MemTable &table, int row, const TStudent &student, bool withSettledBan);
// Every student of the task in task order, with the settled class.
void ViewDataSet_全纪录填写(MemTable &table, const TInst &inst);
// Rewrites only "SettledBanSN1" of every record, finding each student by "SN1".
void ViewDataSet_局部字段刷新_录取班级(MemTable &table, const TInst &inst);
// The students of one class, in the class's order, without the settled class.
void View_录取学生填写(MemTable &table, const TBan &ban);

// --- Summary ---------------------------------------------------------------------------
QString MexparaFieldName(const TMSubject &subject, TMextremeKind side, int j);
// Fields and columns of the summary for the task as it is now.
QList<FieldDef> ResultViewFields(const TInst &inst);
QList<GridColumn> ResultViewColumns(const TInst &inst);
// The extreme-parameter fields and columns of one side of one subject (pvs计数 tasks only).
QList<FieldDef> MextremeSideFields(const TInst &inst, const TMSubject &subject, TMextremeKind side);
QList<GridColumn> MextremeSideColumns(const TInst &inst, const TMSubject &subject, TMextremeKind side);
// One row per class, classes in ascending order (TBans.WriteToResultView).
void WriteToResultView(MemTable &table, const TInst &inst);
// The footers: after a division the mean absolute deviation and the largest difference of
// the class averages ("0.00"); before, "--".
void SetResultFooters(MemTable &table, const TInst &inst);

} // namespace fb::app
