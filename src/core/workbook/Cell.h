#pragma once
// One cell as read from a worksheet: its kind and the text a spreadsheet shows for it in the
// General format.

#include <QString>

namespace fb::workbook {

// The most characters a cell may hold in either workbook format.
inline constexpr int kMaxCellTextLength = 32767;

enum class CellType {
    Blank,    // no value (also a styled cell without a value, a formula without a saved result)
    Number,   // `number` holds the value; `text` its General form ("85.5", "90", "1E+20")
    Text,     // `text` holds the string (may be empty: a cell holding "")
    Boolean,  // `number` is 1 or 0; `text` is "TRUE" or "FALSE"
    Date,     // `number` is the serial day count of the 1900 system (fraction = time of day);
              // `text` is "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" or "hh:mm:ss"
    Error,    // a formula error; `text` is its code, e.g. "#DIV/0!"
};

struct Cell {
    CellType type = CellType::Blank;
    QString text;        // what the cell shows; empty for a blank cell
    double number = 0;   // meaningful for Number, Boolean and Date

    bool isBlank() const noexcept { return type == CellType::Blank; }

    static Cell blank() { return {}; }
    static Cell fromText(QString text) { return {CellType::Text, std::move(text), 0}; }
};

} // namespace fb::workbook
