#pragma once

namespace fb::workbook {

// Workbook file formats. Xlsx and Xls can be read and written, Csv only read.
enum class FileFormat { Unknown, Xlsx, Xls, Csv };

} // namespace fb::workbook
