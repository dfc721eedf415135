/*
 * Keeps each row as a vector of column and cell pairs sorted by column, and finds cells by binary
 * search. setCell() maintains that order and the widest column seen; the reading methods all go
 * through cell(), which answers a miss with a shared blank instead of failing.
 */
#include "workbook/SheetContent.h"

#include <algorithm>

namespace fb::workbook {

namespace {
// cell() returns a reference, so the blank it hands out must outlive the call.
const Cell kBlank;

bool entryBefore(const std::pair<int, Cell> &entry, int column) { return entry.first < column; }
} // namespace

const Cell &SheetContent::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return kBlank;
    const auto &entries = m_rows[static_cast<size_t>(row)];
    auto it = std::lower_bound(entries.begin(), entries.end(), column, entryBefore);
    if (it == entries.end() || it->first != column)
        return kBlank;
    return it->second;
}

QStringList SheetContent::rowTexts(int row, int count) const
{
    if (count < 0)
        count = m_columnCount;
    QStringList texts;
    texts.reserve(count);
    for (int c = 0; c < count; ++c)
        texts.append(text(row, c));
    return texts;
}

QStringList SheetContent::columnTitles() const
{
    QStringList titles;
    for (int c = 0; c < m_columnCount; ++c) {
        QString title = text(0, c);
        if (title.isEmpty())
            break;
        titles.append(title);
    }
    return titles;
}

void SheetContent::setCell(int row, int column, Cell cell)
{
    // Tested before the resize, so a blank cell neither lengthens the sheet nor clears a value set
    // earlier at that position.
    if (row < 0 || column < 0 || cell.isBlank())
        return;
    if (row >= rowCount())
        m_rows.resize(static_cast<size_t>(row) + 1);
    auto &entries = m_rows[static_cast<size_t>(row)];
    // Readers deliver cells left to right, so appending is the usual case.
    if (entries.empty() || entries.back().first < column) {
        entries.emplace_back(column, std::move(cell));
    } else {
        // Out-of-order cells are inserted at their sorted place; lower_bound in cell() depends on
        // it.
        auto it = std::lower_bound(entries.begin(), entries.end(), column, entryBefore);
        if (it != entries.end() && it->first == column)
            it->second = std::move(cell);
        else
            entries.emplace(it, column, std::move(cell));
    }
    m_columnCount = std::max(m_columnCount, column + 1);
}

} // namespace fb::workbook
