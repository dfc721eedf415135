#pragma once
// Writes a Workbook as .xls: BIFF8 records in the "Workbook" stream of a compound document.
// Internal header.

#include <QByteArray>

namespace fb::workbook {

class Workbook;

// The .xls bytes of a workbook that Workbook::save() has validated for the .xls limits.
QByteArray writeXls(const Workbook &book);

} // namespace fb::workbook
