#pragma once
// Workbooks in and out: the block the workbook import reads, and the sheets the program writes
// (the whole table, the statistics, one class).

#include "logic/Schema.h"
#include "logic/Statistics.h"
#include "logic/Status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fbqs {

// What the workbook import found on the sheet.
struct ImportBlock {
    QString sheetName;
    // One row per student, cells arranged by studscore position from 编号 up to the column
    // before 总分 (a column the sheet does not have stays empty).
    QList<QStringList> rows;
    // Titles of the header row that match no column of the database, in sheet order; their
    // columns are not imported. 总分 is not among them: it is always computed afterwards.
    QStringList unmatched;
};

// The workbook import of an .xls or .xlsx file: sheet "Sheet1" (the first sheet when there is
// none of that name). The header row is the first of the sheet's first rows that holds a title
// of the database's columns (so a title line and blank rows above it are skipped); titles are
// compared without blanks, and the captions the program shows (学号, 考生单位, 是否住校) count
// for their columns. The students are the rows below it down to the first whose 编号 is empty.
// Fails, with a message saying why, when the file is no workbook, when no title matches,
// when there is no 编号 column or when no student follows the header row.
Result<ImportBlock> readImportBlock(const QString &path, const Schema &schema);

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

// `path` as typed in a save dialog, with the extension of `filter` ("… (*.xlsx)") appended
// when it ends in neither .xls nor .xlsx; .xls when the filter names neither.
QString withWorkbookExtension(const QString &path, const QString &filter);

} // namespace fbqs
