#pragma once
// Per-class statistics in table `result`, and the tables the output commands show.

#include "logic/StudentDb.h"
#include "logic/Status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fbqs {

// Rows of values under column titles, as a grid shows them or a sheet receives them.
struct Table {
    QStringList headers;
    QList<QVariantList> rows;
};

// mystats: recreates table `result` with one row per class 1..classes: 班级 ("1班"), the
// average of every two-character field-list column (the subjects and 总分) to two decimals
// (a half hundredth to the even one) — empty for a class without students — then the numbers
// 男生数 (trimmed 性别 "男") and 女生数 (everyone else). All in one transaction; on failure
// the old table stays.
Status mystats(StudentDb &db, int classes);

// The rows of `result`. Failure: kNoStatistics when no statistics have been made.
Result<Table> readStatistics(StudentDb &db);

// The columns the output view offers, in order: the four fixed ones, then the field list.
// `chosen` must be a subset; 编号 always comes first. Fails when a name is not a column.
Result<QStringList> outputColumns(const StudentDb &db, const QStringList &chosen);

// "select <columns> from studscore order by 总分 desc", or only the class `cls` when given.
// Failure: kConnectionError; kNoSuchClass when a class was asked for and has no student.
Result<Table> readOutput(StudentDb &db, const QStringList &columns, std::optional<int> cls = std::nullopt);

// The orders the grids show studscore in: as stored, by class (edit and adjust), by total.
enum class StudentOrder { Stored, ByClass, ByTotal };

// Every row and column of studscore in column order (grids and the whole-table export).
// Failure: kConnectionError.
Result<Table> readStudents(StudentDb &db, StudentOrder order = StudentOrder::Stored);
// The students whose name begins with the trimmed `surname`.
Result<Table> findBySurname(StudentDb &db, const QString &surname);

} // namespace fbqs
