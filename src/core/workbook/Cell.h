#pragma once
// One cell as read from a worksheet: its kind and the text a spreadsheet shows for it in the
// General format.

#include <QString>

namespace fb::workbook {

// The most characters a cell may hold in either workbook format.
inline constexpr int kMaxCellTextLength = 32767;

enum class CellType {
    Blank,    // no value (also a styled cell without a value)
    Number,   // `number` holds the value; `text` its General form ("85.5", "90", "1E+20")
    Text,     // `text` holds the string (may be empty: a cell holding "")
    Boolean,  // `number` is 1 or 0; `text` is "TRUE" or "FALSE"
    Date,     // `number` is the serial day count of the 1900 system (fraction = time of day);
              // `text` is "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" or "hh:mm:ss"
    Error,    // a formula error; `text` is its code, e.g. "#DIV/0!"
    // A formula saved without its result, as programs that write workbooks without
    // calculating them leave it; `text` is empty. A spreadsheet shows the result only after
    // recalculating, so what the cell holds is not known.
    Uncalculated,
};

struct Cell {
    CellType type = CellType::Blank;
    QString text;        // what the cell shows; empty for a blank cell
    double number = 0;   // meaningful for Number, Boolean and Date
    // Number: the cell's number format shows the value as a percentage (0.84 as 84%). `text`
    // stays the General form ("0.84"); percentText() is what the cell shows.
    bool percent = false;

    bool isBlank() const noexcept { return type == CellType::Blank; }
    // "84%" for 0.84: the value times 100 in the General form, with all its digits (a format
    // such as "0%" would round the display to whole percents).
    QString percentText() const;

    static Cell blank() { return {}; }
    static Cell fromText(QString text) { return {CellType::Text, std::move(text), 0}; }
};

// "B3" for row 2, column 1 (0-based): how a spreadsheet names the cell.
QString cellReference(int row, int column);

} // namespace fb::workbook
