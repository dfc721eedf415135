/*
 * Turns a Workbook into .xlsx bytes by letting libxlsxwriter build the package in a temporary
 * folder and then reading the finished file into memory. For each sheet the order is column
 * widths, cells, merged ranges, charts, then view settings. One FormatCache serves all sheets, so
 * cells that look alike share a library format. A single error variable carries the first failure
 * past the remaining work, and the workbook is closed in either case because closing is what frees
 * it.
 */
#include "workbook/XlsxWriter.h"

#include "workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <vector>

namespace fb::workbook {

namespace {

// One lxw_format per distinct CellFormat; libxlsxwriter owns and frees them with the workbook.
class FormatCache {
public:
    FormatCache(lxw_workbook *book, const QByteArray &fontName) : m_book(book), m_fontName(fontName) {}

    // Tries the format returned last, then scans the known ones, and creates a new one only on a
    // miss. The pointer belongs to the workbook and must not be used after workbook_close.
    lxw_format *formatFor(const CellFormat &format)
    {
        // m_last is null until the first call has stored something, so the default-built
        // m_lastFormat cannot match by accident.
        if (m_last && m_lastFormat == format)
            return m_last;
        for (const auto &[known, lxw] : m_formats) {
            if (known == format)
                return remember(format, lxw);
        }
        lxw_format *lxw = workbook_add_format(m_book);
        format_set_font_name(lxw, m_fontName.constData());
        format_set_font_size(lxw, format.fontSize);
        if (format.bold)
            format_set_bold(lxw);
        // An empty number format leaves the library's General format in place.
        if (!format.numberFormat.isEmpty())
            format_set_num_format(lxw, format.numberFormat.toUtf8().constData());
        switch (format.alignment) {
        // With no alignment set, a spreadsheet program aligns by content: text to the left,
        // numbers to the right.
        case HorizontalAlignment::General:
            break;
        case HorizontalAlignment::Left:
            format_set_align(lxw, LXW_ALIGN_LEFT);
            break;
        case HorizontalAlignment::Center:
            format_set_align(lxw, LXW_ALIGN_CENTER);
            break;
        case HorizontalAlignment::Right:
            format_set_align(lxw, LXW_ALIGN_RIGHT);
            break;
        }
        m_formats.emplace_back(format, lxw);
        return remember(format, lxw);
    }

private:
    lxw_format *remember(const CellFormat &format, lxw_format *lxw)
    {
        m_lastFormat = format;
        m_last = lxw;
        return lxw;
    }

    lxw_workbook *m_book;
    QByteArray m_fontName;
    // Searched linearly, so the cost of a miss grows with the number of distinct formats, not of
    // cells.
    std::vector<std::pair<CellFormat, lxw_format *>> m_formats;
    CellFormat m_lastFormat;
    lxw_format *m_last = nullptr;
};

// Row and column are zero-based and must not be negative, because the library's types are
// unsigned. The format matters for blanks too: libxlsxwriter ignores a blank cell that has none.
lxw_error writeCell(lxw_worksheet *ws, int row, int column, const WorksheetCell &cell, lxw_format *format)
{
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    switch (cell.type) {
    case CellType::Number:
        return worksheet_write_number(ws, r, c, cell.number, format);
    case CellType::Text:
        if (!cell.text.isEmpty())
            return worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), format);
        // Empty text joins the blank case, so the cell keeps its format but holds no string.
        [[fallthrough]];
    default:
        return worksheet_write_blank(ws, r, c, format);
    }
}

// The series point at ranges of cells on a sheet, so sheetName must be the name the worksheet was
// added under.
lxw_error insertChart(lxw_workbook *book, lxw_worksheet *ws, const QByteArray &sheetName, const WorksheetChart &chart)
{
    // Any kind other than Line becomes a column chart.
    lxw_chart *c = workbook_add_chart(book, chart.kind == ChartKind::Line ? LXW_CHART_LINE : LXW_CHART_COLUMN);
    if (!c)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    // libxlsxwriter copies every text it is given.
    if (!chart.title.isEmpty())
        chart_title_set_name(c, chart.title.toUtf8().constData());
    if (!chart.valueAxisTitle.isEmpty())
        chart_axis_set_name(c->y_axis, chart.valueAxisTitle.toUtf8().constData());
    chart_legend_set_position(c, LXW_CHART_LEGEND_BOTTOM);
    for (const ChartSeries &s : chart.series) {
        // The ranges are left null here and set by row and column numbers below, which avoids
        // composing formula strings.
        lxw_chart_series *series = chart_add_series(c, nullptr, nullptr);
        if (!series)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        const CellRange &k = s.categories;
        const CellRange &v = s.values;
        chart_series_set_categories(series, sheetName.constData(), lxw_row_t(k.firstRow), lxw_col_t(k.firstColumn),
                                    lxw_row_t(k.lastRow), lxw_col_t(k.lastColumn));
        chart_series_set_values(series, sheetName.constData(), lxw_row_t(v.firstRow), lxw_col_t(v.firstColumn),
                                lxw_row_t(v.lastRow), lxw_col_t(v.lastColumn));
        if (!s.name.isEmpty())
            chart_series_set_name(series, s.name.toUtf8().constData());
        // The line and marker settings below concern line charts; column series keep the library's
        // default look.
        if (chart.kind != ChartKind::Line)
            continue;
        lxw_chart_line line{};
        // markersOnly is tested first, so it wins over dashed when both are set.
        if (s.markersOnly) {
            line.none = 1;
            chart_series_set_marker_type(series, LXW_CHART_MARKER_SQUARE);
            chart_series_set_marker_size(series, 8);
        } else if (s.dashed) {
            line.dash_type = LXW_CHART_LINE_DASH_DASH;
            line.width = 1.5;
            chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
        } else {
            line.width = 2;
            chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
        }
        chart_series_set_line(series, &line);
    }
    lxw_chart_options options{};
    // The library sizes charts by scale against a default of 480 by 288 pixels: a width of 960
    // gives 2.0, a height of 144 gives 0.5.
    options.x_scale = chart.width / 480.0;
    options.y_scale = chart.height / 288.0;
    return worksheet_insert_chart_opt(ws, lxw_row_t(chart.row), lxw_col_t(chart.column), c, &options);
}

QString lxwProblem(lxw_error error)
{
    return QStringLiteral("生成 .xlsx 失败：%1").arg(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

bool writeXlsx(const Workbook &book, QByteArray *out, QString *detail)
{
    // The folder and the file in it are deleted when this object goes out of scope, whichever
    // return is taken.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *detail = QStringLiteral("无法创建临时文件夹：%1").arg(dir.errorString());
        return false;
    }
    // Kept in a named variable because options.tmpdir only points at these bytes; a temporary
    // would be gone before workbook_new_opt reads them.
    const QByteArray tmpDir = QFile::encodeName(dir.path());
    const QString tmpPath = dir.filePath(QStringLiteral("book.xlsx"));
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmpDir.constData());  // libxlsxwriter only reads it
    lxw_workbook *lxw = workbook_new_opt(QFile::encodeName(tmpPath).constData(), &options);
    if (!lxw) {
        *detail = QStringLiteral("无法创建临时文件");
        return false;
    }
    FormatCache formats(lxw, book.fontName().toUtf8());
    lxw_error error = LXW_NO_ERROR;
    for (int i = 0; i < book.sheetCount() && error == LXW_NO_ERROR; ++i) {
        const Worksheet &sheet = *book.sheet(i);
        lxw_worksheet *ws = workbook_add_worksheet(lxw, sheet.name().toUtf8().constData());
        if (!ws) {
            // The null result brings no error code, so one is chosen here to reach the common
            // error path.
            error = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (const auto &[column, width] : sheet.columnWidths()) {
            const auto c = static_cast<lxw_col_t>(column);
            // First and last column are the same, so each width applies to one column; the null
            // format leaves its cells unstyled.
            worksheet_set_column(ws, c, c, width, nullptr);
        }
        for (const auto &[key, cell] : sheet.cells()) {
            error = writeCell(ws, key.first, key.second, cell, formats.formatFor(cell.format));
            if (error != LXW_NO_ERROR)
                break;
        }
        // Merging comes after the cell loop, and libxlsxwriter fills the rest of the range with
        // formatted blanks, so values written there earlier are replaced. It refuses a range of
        // one cell.
        for (const CellRange &r : sheet.mergedRanges()) {
            if (error != LXW_NO_ERROR)
                break;
            // merge_range writes a string into the first cell; write the real value after it.
            const WorksheetCell *first = sheet.cell(r.firstRow, r.firstColumn);
            // Stands in for a top-left cell that does not exist. It is declared outside the
            // conditional because topLeft may refer to it until the end of the loop body.
            const WorksheetCell blank;
            const WorksheetCell &topLeft = first ? *first : blank;
            lxw_format *format = formats.formatFor(topLeft.format);
            error = worksheet_merge_range(ws, static_cast<lxw_row_t>(r.firstRow),
                                          static_cast<lxw_col_t>(r.firstColumn),
                                          static_cast<lxw_row_t>(r.lastRow),
                                          static_cast<lxw_col_t>(r.lastColumn), "", format);
            if (error == LXW_NO_ERROR)
                error = writeCell(ws, r.firstRow, r.firstColumn, topLeft, format);
        }
        const QByteArray sheetName = sheet.name().toUtf8();
        for (const WorksheetChart &chart : sheet.charts()) {
            if (error != LXW_NO_ERROR)
                break;
            error = insertChart(lxw, ws, sheetName, chart);
        }
        // The count is also the first row that scrolls: 2 keeps rows 0 and 1 in view.
        if (sheet.frozenRows() > 0)
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(sheet.frozenRows()), 0);
        // Compared by address, so activeSheet() has to point into this same workbook.
        if (&sheet == book.activeSheet())
            worksheet_activate(ws);
    }
    // The file is written during this call, so disk problems show up in closeError. An earlier
    // error takes precedence, as it is the first cause.
    const lxw_error closeError = workbook_close(lxw);  // also frees the workbook
    if (error == LXW_NO_ERROR)
        error = closeError;
    if (error != LXW_NO_ERROR) {
        *detail = lxwProblem(error);
        return false;
    }
    // The package is complete on disk only after the close above. *out is assigned only once the
    // file has been opened.
    QFile file(tmpPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *detail = QStringLiteral("无法读取临时文件：%1").arg(file.errorString());
        return false;
    }
    *out = file.readAll();
    return true;
}

} // namespace fb::workbook
