#pragma once
// Writes a Workbook as .xlsx through libxlsxwriter. Internal header.

#include <QByteArray>
#include <QString>

namespace fb::workbook {

class Workbook;

// The .xlsx bytes of a validated workbook. False and *detail set when libxlsxwriter fails.
bool writeXlsx(const Workbook &book, QByteArray *out, QString *detail);

} // namespace fb::workbook
