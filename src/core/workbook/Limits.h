#pragma once
// How far a workbook may expand when read. A small file can unpack to gigabytes (a zip of
// repeated text, a lone cell at the sheet's far corner); beyond these bounds the reader says
// "工作簿过大" and names the limit instead of exhausting memory. A school's intake of
// 20,000 students with 50 columns stays well inside them.

#include <QtGlobal>

namespace fb::workbook {

// Cells one sheet may hold or declare (an .xls sheet's stated dimension counts).
inline constexpr qint64 kMaxSheetCells = 2'000'000;
// Entries and characters of an .xlsx file's shared-string table.
inline constexpr qint64 kMaxSharedStrings = kMaxSheetCells;
inline constexpr qint64 kMaxSharedStringChars = 32 * 1024 * 1024;
// Bytes of one unpacked .xlsx part, and its markup tags (each costs a node when parsed).
inline constexpr qint64 kMaxPartBytes = 96 * 1024 * 1024;
inline constexpr qint64 kMaxPartTags = 5 * kMaxSheetCells;

} // namespace fb::workbook
