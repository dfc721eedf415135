#pragma once
// What WorkbookReader asks of the reader of one file format. Internal header.

#include "workbook/SheetContent.h"

#include <QString>
#include <QStringList>

namespace fb::workbook {

class FormatReader {
public:
    virtual ~FormatReader() = default;
    // Worksheet names in tab order.
    virtual QStringList sheetNames() const = 0;
    // Sheet `index` is hidden in the spreadsheet's tabs.
    virtual bool sheetHidden(int index) const { (void)index; return false; }
    // Reads sheet `index` (0-based, in range) into *out. Returns false and sets *error to a
    // complete user message when the sheet cannot be read.
    virtual bool readSheet(int index, SheetContent *out, QString *error) = 0;
};

} // namespace fb::workbook
