#pragma once
// Row-level commands on table studscore: entering, deleting, totals and the imports that
// replace every student.

#include "logic/StudentDb.h"
#include "logic/Status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariant>

#include <functional>

namespace fbqs {

// Percent done, 0 to 100.
using ProgressFn = std::function<void(int percent)>;

// One student typed on the basic-data panel. Which of school and boarder are stored depends
// on the schema: kind 0 stores neither.
struct EntryRow {
    QString number;
    QString name;
    QString gender;
    QString school;
    QString boarder;
};

Result<bool> numberExists(StudentDb &db, const QString &number);

// Stores the student with class 0. Fails with kRecordExists when the number is taken, with a
// message naming the column when a value does not fit it, and with kConnectionError on a
// database failure.
Status addStudent(StudentDb &db, const EntryRow &row);

// Deletes the student with the trimmed number; false when there is none.
Result<bool> deleteStudent(StudentDb &db, const QString &number);

// Writes into 总分 the sum of every subject of every student (an empty mark counts 0).
Status computeTotals(StudentDb &db);

// How the column titles of an import (a sheet's header row, another table's column names)
// meet the columns of studscore. Titles compare without blanks ("姓  名" is 姓名); the captions
// the program shows, 学号, 考生单位 and 是否住校, stand for 编号, 原学校 and 是否住宿.
struct TitleMatch {
    // sourceOf[position]: the import's column for studscore's column `position`, from 编号 up to
    // the column before 总分; -1 where the import has none.
    QList<int> sourceOf;
    // Non-empty titles that are no column of this database, or repeat one, in import order;
    // 总分 is not among them (it is always computed).
    QStringList unmatched;
    // At least one title is a column of this database (总分 included).
    bool recognised = false;
    bool hasNumber() const { return !sourceOf.isEmpty() && sourceOf[0] >= 0; }
};
TitleMatch matchTitles(const QStringList &titles, const Schema &schema);
// The import's rows arranged by studscore position, as replaceStudents() takes them.
QList<QStringList> arrangeRows(const QList<QStringList> &rows, const TitleMatch &match);

// What an import stored differently from what it was given.
struct ImportProblems {
    QStringList skippedRows;    // the trimmed numbers of rows not stored ("" for a missing one)
    QStringList refusedCells;   // cells left empty: "编号2的“语文”（八十）"
    bool isEmpty() const { return skippedRows.isEmpty() && refusedCells.isEmpty(); }
};

// The problems in words for the user; empty when there are none.
QString describeImportProblems(const ImportProblems &problems);

// Replaces every student by `rows` (matched to columns by position from 编号 on; cells beyond
// the last subject are ignored, 总分 is computed afterwards). Cells are trimmed; a cell the
// column does not accept is left empty; a row whose number is missing or repeated is not
// stored. Everything happens in one transaction: on a database failure nothing changes, and
// when not one row can be stored (or `rows` is empty) the import fails with kNoRowStored and
// the students stay as they were. Returns the number of students stored; `problems`, when
// given, receives the rows left out and the cells left empty.
Result<int> replaceStudents(StudentDb &db, const QList<QStringList> &rows, const ProgressFn &progress = {},
                            ImportProblems *problems = nullptr);

// The numbers (编号) of the students in descending total order, rows with equal totals in the
// order they were stored; `condition` (an SQL condition with one ? for `value`) limits them
// when not empty. Failure: kConnectionError.
Result<QStringList> numbersByTotal(StudentDb &db, const QString &condition = {}, const QVariant &value = {});

// Stores one class per number, in one transaction, advancing `progress` to 100 per cent.
// Failure: kConnectionError, and nothing is changed.
Status storeClasses(StudentDb &db, const QList<QPair<QString, int>> &classes, const ProgressFn &progress = {});

// The LIKE pattern for names that begin with `surname` (trimmed), with % _ and \ escaped for
// ESCAPE '\'.
QString surnamePattern(const QString &surname);

} // namespace fbqs
