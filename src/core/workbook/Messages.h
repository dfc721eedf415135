#pragma once
// The error texts of the workbook library, shown to users as they stand. Internal header.

#include <QString>

namespace fb::workbook::msg {

// The file as users see it in a message: its native path.
QString displayPath(const QString &path);

QString fileNotFound(const QString &path);
QString isDirectory(const QString &path);
QString cannotOpen(const QString &path, const QString &reason);
QString emptyFile(const QString &path);
QString noContent(const QString &path);
QString corrupt(const QString &path, const QString &detail);
QString passwordProtected(const QString &path);
QString htmlNotWorkbook(const QString &path);
QString notAWorkbook(const QString &path);
QString noWorksheets(const QString &path);
QString sheetIndexOutOfRange(const QString &path, int index, int count);
QString sheetNameNotFound(const QString &path, const QString &name);
QString notOpen();
QString csvUnclosedQuote(const QString &path, int line);
QString csvUnknownEncoding(const QString &path);
// A .csv or .txt holding NUL bytes (and not UTF-16): binary, whatever its name says.
QString csvBinary(const QString &path);
// "工作簿过大": `what` went beyond `limit` (both in words).
QString tooLarge(const QString &path, const QString &what, const QString &limit);

QString unsupportedSaveType(const QString &path);
QString invalidSheetName(const QString &path, const QString &name, const QString &reason);
QString xlsLimitExceeded(const QString &path, const QString &sheet);
QString invalidCell(const QString &path, const QString &sheet, int row, int column,
                    const QString &reason);
QString overlappingMerges(const QString &path, const QString &sheet, const QString &range);
QString cannotWrite(const QString &path, const QString &reason);

// "B3" for row 2, column 1 (0-based).
QString cellName(int row, int column);

} // namespace fb::workbook::msg
