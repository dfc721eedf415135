#pragma once
// What the result views show of a task, written into their memory tables. The contents
// come from the results library (fb::results: the student columns and values, the summary
// rows and footers); this file turns them into the tables' fields, columns and rows. The
// tables copy the figures, so the views never read the task while long work changes it;
// call these only while no such work runs.

#include "app/MemTable.h"
#include "model/Forward.h"

namespace fb::app {

// --- Student views (all students with their class, or one class) ---------------------
// Fields and columns; the preset-class column is hidden unless `wantBanVisible`.
void SetUpStudentView(MemTable &table, const TInst &inst, bool withSettledBan, bool wantBanVisible);
// One student's record (TStudent.ViewRecord_全纪录填写).
void ViewRecord_全纪录填写(MemTable &table, int row, const TStudent &student);
// Every student of the task in task order.
void ViewDataSet_全纪录填写(MemTable &table, const TInst &inst);
// Rewrites only "SettledBanSN1" of the given students' records (all students when empty),
// finding each record by "SN1".
void ViewDataSet_局部字段刷新_录取班级(MemTable &table, const TInst &inst,
                                      const QList<const TStudent *> &students = {});
// The students of one class, in the class's order.
void View_录取学生填写(MemTable &table, const TBan &ban);

// --- Summary (one row per class) ----------------------------------------------------------
// Fields, columns and footers for the task as it is now ("--" before a division).
void SetUpResultView(MemTable &table, const TInst &inst);
// Rows and footers from the task's evaluation book, classes ascending
// (TBans.WriteToResultView). The table is opened.
void WriteToResultView(MemTable &table, const TInst &inst);
// The footers alone (after the rows are dropped).
void SetResultFooters(MemTable &table, const TInst &inst);

} // namespace fb::app
