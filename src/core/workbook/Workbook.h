#pragma once
// Writing workbooks: a small in-memory workbook saved as .xlsx (libxlsxwriter) or .xls (our
// own BIFF8 writer).
//
//     fb::workbook::Workbook book;
//     fb::workbook::Worksheet *stats = book.addSheet(QStringLiteral("统计"));
//     stats->setText(0, 0, QStringLiteral("班级"), CellFormat().withBold().withSize(14));
//     stats->setNumber(1, 1, 85.5);
//     stats->mergeCells({0, 0, 1, 0});                       // A1:A2
//     fb::workbook::Worksheet *list = book.insertSheet(0, QStringLiteral("全体名单"));
//     book.setActiveSheet(stats);
//     if (!book.save(path))                                  // .xlsx or .xls by the name
//         showError(book.errorString());
//
// Rows and columns are 0-based (row 0 is the spreadsheet's row 1, column 0 is column A).

#include "workbook/Cell.h"
#include "workbook/FileFormat.h"

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace fb::workbook {

enum class HorizontalAlignment { General, Left, Center, Right };

// How one cell looks. The font is the workbook's font (Workbook::fontName()).
struct CellFormat {
    bool bold = false;
    double fontSize = 11;  // points
    // Number format code; empty means General. E.g. "0.00" shows two decimals.
    QString numberFormat;
    HorizontalAlignment alignment = HorizontalAlignment::General;

    // Copies with one property changed: CellFormat().withBold().withSize(14)
    CellFormat withBold(bool on = true) const { CellFormat f = *this; f.bold = on; return f; }
    CellFormat withSize(double points) const { CellFormat f = *this; f.fontSize = points; return f; }
    CellFormat withNumberFormat(const QString &code) const { CellFormat f = *this; f.numberFormat = code; return f; }
    CellFormat withAlignment(HorizontalAlignment a) const { CellFormat f = *this; f.alignment = a; return f; }

    friend bool operator==(const CellFormat &, const CellFormat &) = default;
};

// A rectangle of cells, 0-based, both corners included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const noexcept
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const CellRange &o) const noexcept
    {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
               && o.firstColumn <= lastColumn;
    }
    // "A1:C2"
    QString toString() const;
    friend bool operator==(const CellRange &, const CellRange &) = default;
};

// One written cell: type Text, Number or Blank (a formatted cell without a value).
struct WorksheetCell {
    CellType type = CellType::Blank;
    QString text;
    double number = 0;
    CellFormat format;
};

// A native chart drawn over a sheet (written to .xlsx only; the .xls writer leaves charts
// out). Its series read their figures from cells of the same sheet.
enum class ChartKind { Column, Line };

struct ChartSeries {
    QString name;          // shown in the legend
    CellRange categories;  // labels along the category axis: one row or one column
    CellRange values;      // the figures, as many as the categories
    // Line charts: points with markers and no joining line (figures to compare, not a course).
    bool markersOnly = false;
    bool dashed = false;   // line charts: a dashed line (bounds, guides)
};

struct WorksheetChart {
    ChartKind kind = ChartKind::Column;
    QString title;
    QString valueAxisTitle;
    std::vector<ChartSeries> series;
    int row = 0;       // top-left cell the chart is anchored at
    int column = 0;
    int width = 480;   // pixels
    int height = 288;
};

class Worksheet {
public:
    using CellMap = std::map<std::pair<int, int>, WorksheetCell>;  // (row, column), row-major

    explicit Worksheet(QString name) : m_name(std::move(name)) {}

    const QString &name() const noexcept { return m_name; }
    // Checked when the workbook is saved (see Workbook::sheetNameProblem()).
    void setName(QString name) { m_name = std::move(name); }

    // Each replaces the value and format of the cell. Negative positions are ignored.
    void setText(int row, int column, const QString &text, const CellFormat &format = {});
    // `value` must be finite: saving fails on NaN or infinity.
    void setNumber(int row, int column, double value, const CellFormat &format = {});
    void setBlank(int row, int column, const CellFormat &format);
    // Changes the format only; the value stays.
    void setFormat(int row, int column, const CellFormat &format);

    // nullptr for a cell never set.
    const WorksheetCell *cell(int row, int column) const;
    const CellMap &cells() const noexcept { return m_cells; }
    // One past the last row / column holding a cell; 0 when empty.
    int rowCount() const;
    int columnCount() const;

    // Merges the rectangle into one cell showing the top-left cell's value. A one-cell range
    // is ignored; overlapping ranges make saving fail.
    void mergeCells(const CellRange &range);
    const std::vector<CellRange> &mergedRanges() const noexcept { return m_merges; }

    // Width of a column in characters of the digit 0 (as in a spreadsheet's column-width
    // dialog); 0 restores the default.
    void setColumnWidth(int column, double width);
    double columnWidth(int column) const;  // 0 when the default
    const std::map<int, double> &columnWidths() const noexcept { return m_widths; }

    // Keeps the first `rows` rows in view while scrolling (title rows); 0 for none.
    void setFrozenRows(int rows) { m_frozenRows = std::max(0, rows); }
    int frozenRows() const noexcept { return m_frozenRows; }

    // Charts are drawn in the order added. Add them once the cells are in place:
    // insertRows / insertColumns do not move them or their ranges.
    void addChart(WorksheetChart chart) { m_charts.push_back(std::move(chart)); }
    const std::vector<WorksheetChart> &charts() const noexcept { return m_charts; }

    // Inserts empty rows / columns before `row` / `column`, shifting cells, merged ranges,
    // column widths and frozen rows as a spreadsheet does.
    void insertRows(int row, int count = 1);
    void insertColumns(int column, int count = 1);

private:
    void insertLines(Qt::Orientation orientation, int at, int count);

    QString m_name;
    CellMap m_cells;
    std::vector<CellRange> m_merges;
    std::map<int, double> m_widths;
    int m_frozenRows = 0;
    std::vector<WorksheetChart> m_charts;
};

// The workbook owns its sheets; Worksheet pointers stay valid until the workbook is destroyed
// (moving the workbook keeps them valid too).
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;

    // Inserts a new sheet before position `index` (clamped to 0 .. sheetCount()).
    Worksheet *insertSheet(int index, const QString &name);
    // Appends a new sheet.
    Worksheet *addSheet(const QString &name) { return insertSheet(sheetCount(), name); }

    int sheetCount() const noexcept { return static_cast<int>(m_sheets.size()); }
    Worksheet *sheet(int index) const;          // nullptr when out of range
    Worksheet *sheet(const QString &name) const;  // ignoring case; nullptr when none
    int indexOf(const Worksheet *sheet) const;  // -1 when not ours

    // The sheet shown when the file is opened; the first sheet by default. Inserting other
    // sheets does not change which sheet is active.
    void setActiveSheet(Worksheet *sheet);
    Worksheet *activeSheet() const;

    // Font of every written cell; "宋体" by default.
    const QString &fontName() const noexcept { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }

    // Saves as .xlsx or .xls, chosen by the name's extension (case-insensitive), to a
    // temporary file beside `path` that then replaces `path`: a failed save never leaves a
    // half-written file and keeps an existing file as it was. False and errorString() set
    // (naming the file and the problem) on failure.
    bool save(const QString &path);
    bool save(const QString &path, FileFormat format);
    const QString &errorString() const noexcept { return m_error; }

    // Why `name` cannot be a sheet name (empty, longer than 31 characters, holding one of
    // []:*?/\ or starting or ending with '); empty when it can.
    static QString sheetNameProblem(const QString &name);

private:
    bool validate(const QString &path, FileFormat format);

    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    Worksheet *m_active = nullptr;
    QString m_fontName;
    QString m_error;
};

} // namespace fb::workbook
