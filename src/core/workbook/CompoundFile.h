#pragma once
// Writer of compound documents (OLE2 / CFB version 3, 512-byte sectors), the container of
// .xls files. Internal header.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace fb::workbook {

// A compound document whose root storage holds `streams` (name, bytes). Names are at most
// 31 characters. A stream shorter than 4096 bytes is padded with zero bytes to 4096, so the
// document needs no mini stream; BIFF readers stop at the end-of-file record anyway.
QByteArray buildCompoundFile(const std::vector<std::pair<QString, QByteArray>> &streams);

} // namespace fb::workbook
