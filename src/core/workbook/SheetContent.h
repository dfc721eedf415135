#pragma once
// The cells of one worksheet, as WorkbookReader read them.

#include "workbook/Cell.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace fb::workbook {

// Rows and columns are 0-based here: row 0 is the spreadsheet's row 1, column 0 is column A.
// Storage is sparse (only non-blank cells are kept), so a lone cell far away costs nothing.
class SheetContent {
public:
    SheetContent() = default;
    explicit SheetContent(QString name) : m_name(std::move(name)) {}

    const QString &name() const noexcept { return m_name; }

    // One past the last row / column that holds a non-blank cell; 0 for an empty sheet.
    int rowCount() const noexcept { return static_cast<int>(m_rows.size()); }
    int columnCount() const noexcept { return m_columnCount; }

    // The cell at (row, column); a blank cell for any position without a value, including
    // negative and out-of-range positions.
    const Cell &cell(int row, int column) const;
    // cell(row, column).text
    QString text(int row, int column) const { return cell(row, column).text; }
    // Texts of columns 0 .. count-1 of one row (count < 0: up to columnCount()).
    QStringList rowTexts(int row, int count = -1) const;
    // The column titles of row 0: each cell's text from column 0 rightwards up to (not
    // including) the first cell whose text is empty. Titles are taken as shown, not trimmed.
    QStringList columnTitles() const;

    // Used by the readers. A blank cell is not stored; setting a cell again replaces it.
    void setCell(int row, int column, Cell cell);

private:
    using Entry = std::pair<int, Cell>;  // column, cell; sorted by column within a row
    QString m_name;
    std::vector<std::vector<Entry>> m_rows;
    int m_columnCount = 0;
};

} // namespace fb::workbook
