#pragma once
// The two workbook queries the new-task wizard makes before an import: the worksheet names
// and the column titles of one sheet. Each opens the workbook, reads, and closes it again.

#include "common/Result.h"
#include "workbook/SheetContent.h"

#include <QString>
#include <QStringList>

namespace fb {

// Names of every worksheet, in tab order. Fails with the reader's message (which file, what
// is wrong) when the workbook cannot be read.
Result<QStringList> GetXLSWorkSheetNames(const QString &xlsFileName);

// The cells of worksheet `sheetIndex` (1-based, tab order). Fails with a message naming the
// file when the workbook or sheet cannot be read or there is no such sheet.
Result<workbook::SheetContent> ReadXLSWorkSheet(const QString &xlsFileName, int sheetIndex);

// The titles of worksheet `sheetIndex` (1-based): row 1 from column 1 rightwards up to the
// first cell whose text is empty, each as the cell shows it (not trimmed). Fails as
// ReadXLSWorkSheet.
Result<QStringList> GetXLSColumnTitles(const QString &xlsFileName, int sheetIndex);

} // namespace fb
