#pragma once
// A district's intake in one list: the rows split by the column naming each student's
// school, the class count of every school from a second sheet, and each school's seed
// drawn from the district's, so that a school's division depends on its own rows and the
// district seed only — not on the order or the number of threads the schools run on.

#include "common/Result.h"
#include "workbook/SheetContent.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace fb::district {

struct SchoolRows {
    QString school;
    // The list's title row and this school's rows, in list order; the sheet keeps its name.
    workbook::SheetContent sheet;
    std::vector<int> listRows;  // each row's 1-based row number in the list, for messages
};

// The schools of `list` in order of first appearance. Wholly blank rows are skipped. Fails
// naming the column when the title row lacks it, and naming the rows (up to ten) whose
// school cell is blank.
Result<std::vector<SchoolRows>> splitBySchool(const workbook::SheetContent &list, const QString &column);

// The class count per school from a sheet with a school column titled `column` (or 学校)
// and a count column titled 班数, 分班数 or 班级数. Fails naming the row of a count that is
// not a whole number from 1 to 200, or of a school named twice.
Result<std::map<QString, int>> readClassCounts(const workbook::SheetContent &sheet, const QString &column);

// The seed of one school's division: the first four bytes of SHA-256 over the district seed
// (four bytes, little-endian) and the school's name in UTF-8.
quint32 schoolSeed(quint32 districtSeed, const QString &school);

} // namespace fb::district
