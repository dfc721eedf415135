/*
 * Each query opens its own reader and turns a failure into an error result carrying a message.
 * Reading titles builds on reading the whole sheet.
 */
#include "import/WorkbookQueries.h"

#include "workbook/WorkbookReader.h"

#include <QFileInfo>

namespace fb {

Result<QStringList> GetXLSWorkSheetNames(const QString &xlsFileName)
{
    workbook::WorkbookReader reader;
    if (!reader.open(xlsFileName))
        return Result<QStringList>::error(reader.errorString());
    return reader.sheetNames();
}

Result<workbook::SheetContent> ReadXLSWorkSheet(const QString &xlsFileName, int sheetIndex)
{
    workbook::WorkbookReader reader;
    if (!reader.open(xlsFileName))
        return Result<workbook::SheetContent>::error(reader.errorString());
    // The count comes from the opened workbook, so this check must follow open(). With 3 sheets, 1
    // to 3 pass.
    if (sheetIndex < 1 || sheetIndex > reader.sheetCount())
        return Result<workbook::SheetContent>::error(
            QStringLiteral("“%1”没有第%2个工作表").arg(QFileInfo(xlsFileName).fileName()).arg(sheetIndex));
    // The reader counts from 0: sheet 3 is read as index 2.
    std::optional<workbook::SheetContent> sheet = reader.readSheet(sheetIndex - 1);
    if (!sheet)
        return Result<workbook::SheetContent>::error(reader.errorString());
    return std::move(*sheet);
}

Result<QStringList> GetXLSColumnTitles(const QString &xlsFileName, int sheetIndex)
{
    Result<workbook::SheetContent> sheet = ReadXLSWorkSheet(xlsFileName, sheetIndex);
    // The read error is passed on unchanged, so both functions report the same message.
    if (!sheet)
        return sheet.status();
    return sheet->columnTitles();
}

} // namespace fb
