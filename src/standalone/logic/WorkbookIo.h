#pragma once
// Workbooks in and out: the block the workbook import reads, and the sheets the program writes
// (the whole table, the statistics, one class).

#include "logic/Statistics.h"
#include "logic/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fbqs {

// The import block of an .xls or .xlsx file: sheet "Sheet1" (the first sheet when there is
// none of that name), rows from row 1 down to the first row whose cell in column A is empty,
// columns A and the `columns` − 1 after it, as texts. Row 1 holds the column titles. Failure:
// the workbook library's message naming the file and the problem.
Result<QList<QStringList>> readImportBlock(const QString &path, int columns);

// Where a table goes on the sheet.
struct SheetLayout {
    QString sheetName = QStringLiteral("Sheet1");
    QString title;        // written into E1 when not empty
    int headerRow = 1;    // 0-based row of the column titles; the rows follow below
};

// Writes `table` as the only sheet of a new workbook at `path` (.xls or .xlsx by the name),
// replacing the file. Numbers become number cells, everything else text (so student numbers
// keep their leading zeros). Failure: the workbook library's message.
Status writeTableWorkbook(const QString &path, const Table &table, const SheetLayout &layout);

} // namespace fbqs
