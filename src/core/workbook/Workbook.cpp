/*
 * Holds an editable workbook in memory and saves it as .xlsx or .xls. The sheet methods edit an
 * ordered map of cells along with merges, column widths and frozen rows, and mostly ignore bad
 * positions without reporting them. Rules that depend on the file format or on several items
 * together wait until save(), which runs validate() first, then has a writer produce the whole
 * file in memory, and finally replaces the target in one step. Failures return false and leave
 * their text in m_error, which the next save by format clears.
 */
#include "workbook/Workbook.h"

#include "workbook/Messages.h"
#include "workbook/XlsWriter.h"
#include "workbook/XlsxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cmath>

namespace fb::workbook {

namespace {

constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;

} // namespace

QString CellRange::toString() const
{
    return msg::cellName(firstRow, firstColumn) + QLatin1Char(':') + msg::cellName(lastRow, lastColumn);
}

void Worksheet::setText(int row, int column, const QString &text, const CellFormat &format)
{
    // The whole cell is replaced, its former number and format included; a negative position is
    // ignored.
    if (row >= 0 && column >= 0)
        m_cells[{row, column}] = {CellType::Text, text, 0, format};
}

void Worksheet::setNumber(int row, int column, double value, const CellFormat &format)
{
    if (row >= 0 && column >= 0)
        m_cells[{row, column}] = {CellType::Number, QString(), value, format};
}

void Worksheet::setBlank(int row, int column, const CellFormat &format)
{
    if (row >= 0 && column >= 0)
        m_cells[{row, column}] = {CellType::Blank, QString(), 0, format};
}

void Worksheet::setFormat(int row, int column, const CellFormat &format)
{
    // Keeps the content and changes only the format. Where no cell exists, operator[] creates one,
    // which then counts towards rowCount() and columnCount().
    if (row >= 0 && column >= 0)
        m_cells[{row, column}].format = format;
}

const WorksheetCell *Worksheet::cell(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

int Worksheet::rowCount() const
{
    // Keys sort by row first, so the last key holds the greatest row. Columns have no such
    // shortcut, and columnCount() has to scan every cell.
    return m_cells.empty() ? 0 : m_cells.rbegin()->first.first + 1;
}

int Worksheet::columnCount() const
{
    int count = 0;
    for (const auto &entry : m_cells)
        count = std::max(count, entry.first.second + 1);
    return count;
}

void Worksheet::mergeCells(const CellRange &range)
{
    // Corners may come in any order: rows 5 to 1 with columns 2 to 0 become rows 1 to 5 with
    // columns 0 to 2. The later tests, and the equality check for duplicates, rely on this form.
    CellRange r{std::min(range.firstRow, range.lastRow), std::min(range.firstColumn, range.lastColumn),
                std::max(range.firstRow, range.lastRow), std::max(range.firstColumn, range.lastColumn)};
    if (r.firstRow < 0 || r.firstColumn < 0 || (r.firstRow == r.lastRow && r.firstColumn == r.lastColumn))
        return;
    // Only an identical range is dropped here. One that partly overlaps another is stored, and
    // validate() refuses it when saving.
    if (std::find(m_merges.begin(), m_merges.end(), r) == m_merges.end())
        m_merges.push_back(r);
}

void Worksheet::setColumnWidth(int column, double width)
{
    if (column < 0)
        return;
    // A zero, negative or non-finite width removes the entry, which columnWidth() then reports as
    // 0, meaning no width set.
    if (width <= 0 || !std::isfinite(width))
        m_widths.erase(column);
    else
        m_widths[column] = std::min(width, 255.0);
}

double Worksheet::columnWidth(int column) const
{
    const auto it = m_widths.find(column);
    return it == m_widths.end() ? 0 : it->second;
}

void Worksheet::insertRows(int row, int count)
{
    insertLines(Qt::Vertical, row, count);
}

void Worksheet::insertColumns(int column, int count)
{
    insertLines(Qt::Horizontal, column, count);
}

void Worksheet::insertLines(Qt::Orientation orientation, int at, int count)
{
    if (at < 0 || count <= 0)
        return;
    const bool rows = orientation == Qt::Vertical;
    // Inserting 3 lines at 2 leaves index 1 alone and moves 2 to 5 and 4 to 7.
    const auto shift = [&](int &index) {
        if (index >= at)
            index += count;
    };
    // Map keys cannot be changed in place, so the map is rebuilt. The shift keeps distinct keys
    // distinct, so emplace never meets a taken key.
    CellMap moved;
    for (const auto &[key, cell] : m_cells) {
        std::pair<int, int> k = key;
        shift(rows ? k.first : k.second);
        moved.emplace(k, cell);
    }
    m_cells = std::move(moved);
    // Both ends shift separately, so a merge that spans the insertion point grows: rows 1 to 4
    // become 1 to 7 when 3 rows go in at 2. One that starts at or after the point moves whole.
    for (CellRange &r : m_merges) {
        shift(rows ? r.firstRow : r.firstColumn);
        shift(rows ? r.lastRow : r.lastColumn);
    }
    if (rows) {
        // Only rows inserted inside the frozen part extend it. With 2 frozen rows, inserting at 1
        // enlarges the part, while inserting at 2 leaves it as it is.
        if (at < m_frozenRows)
            m_frozenRows += count;
    } else {
        std::map<int, double> widths;
        for (const auto &[column, width] : m_widths) {
            int c = column;
            shift(c);
            widths.emplace(c, width);
        }
        m_widths = std::move(widths);
    }
}

Workbook::Workbook() : m_fontName(QStringLiteral("宋体")) {}
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;

Worksheet *Workbook::insertSheet(int index, const QString &name)
{
    // An index out of range is pulled to the nearest end, so a large one appends. The name is not
    // checked until saving.
    index = std::clamp(index, 0, sheetCount());
    // The workbook owns the sheet. Because the vector holds pointers, a Worksheet address stays
    // valid when later insertions move the elements.
    auto it = m_sheets.insert(m_sheets.begin() + index, std::make_unique<Worksheet>(name));
    return it->get();
}

Worksheet *Workbook::sheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[static_cast<size_t>(index)].get() : nullptr;
}

Worksheet *Workbook::sheet(const QString &name) const
{
    for (const auto &s : m_sheets) {
        // Ignores case, as the duplicate-name test in validate() does.
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    }
    return nullptr;
}

int Workbook::indexOf(const Worksheet *sheet) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[static_cast<size_t>(i)].get() == sheet)
            return i;
    }
    return -1;
}

void Workbook::setActiveSheet(Worksheet *sheet)
{
    // A null pointer or a sheet of another workbook is not found by indexOf(), so the current
    // choice stays.
    if (indexOf(sheet) >= 0)
        m_active = sheet;
}

Worksheet *Workbook::activeSheet() const
{
    if (m_active)
        return m_active;
    // Until a sheet is chosen, the first one counts as active.
    return m_sheets.empty() ? nullptr : m_sheets.front().get();
}

QString Workbook::sheetNameProblem(const QString &name)
{
    // An empty result means the name is acceptable. Otherwise the text is a short phrase that
    // invalidSheetName() puts in brackets. Clashes with other sheets are checked in validate(),
    // since they need the whole list.
    if (name.isEmpty())
        return QStringLiteral("名称为空");
    // size() counts UTF-16 units, so a character outside the basic plane uses two of the 31.
    if (name.size() > 31)
        return QStringLiteral("超过 31 个字符");
    for (QChar c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            return QStringLiteral("含有字符 %1").arg(c);
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("以单引号开头或结尾");
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("“History”是保留名称");
    return {};
}

namespace {

// Why a chart cannot be written; empty when it can.
QString chartProblem(const WorksheetChart &chart)
{
    if (chart.width <= 0 || chart.height <= 0 || chart.row < 0 || chart.column < 0)
        return QStringLiteral("的位置或大小无效");
    for (const ChartSeries &s : chart.series) {
        for (const CellRange &r : {s.categories, s.values}) {
            // A series must lie in one row or one column: A1:A5 and A1:E1 pass, as does a single
            // cell, but A1:B5 is refused.
            if (r.firstRow < 0 || r.firstColumn < 0 || r.lastRow < r.firstRow || r.lastColumn < r.firstColumn
                || (r.lastRow != r.firstRow && r.lastColumn != r.firstColumn))
                return QStringLiteral("的数据区域 %1 不是一行或一列").arg(r.toString());
        }
    }
    return QString();
}

} // namespace

bool Workbook::validate(const QString &path, FileFormat format)
{
    // The checks stop at the first problem, so m_error describes one fault at a time.
    if (m_sheets.empty()) {
        m_error = msg::cannotWrite(path, QStringLiteral("工作簿中没有工作表"));
        return false;
    }
    const bool xls = format == FileFormat::Xls;
    const int maxRows = xls ? 65536 : kXlsxMaxRows;
    const int maxColumns = xls ? 256 : kXlsxMaxColumns;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const Worksheet &sheet = *m_sheets[i];
        const QString problem = sheetNameProblem(sheet.name());
        if (!problem.isEmpty()) {
            m_error = msg::invalidSheetName(path, sheet.name(), problem);
            return false;
        }
        // Comparing only with earlier sheets tests each pair once and reports the later of the
        // two.
        for (size_t j = 0; j < i; ++j) {
            if (m_sheets[j]->name().compare(sheet.name(), Qt::CaseInsensitive) == 0) {
                m_error = msg::invalidSheetName(path, sheet.name(), QStringLiteral("与另一张工作表重名"));
                return false;
            }
        }
        // An empty sheet starts at -1. Merges and column widths can reach past the last cell, so
        // they widen the extent before it meets the format's limits.
        int lastRow = sheet.rowCount() - 1;
        int lastColumn = sheet.columnCount() - 1;
        for (const CellRange &r : sheet.mergedRanges()) {
            lastRow = std::max(lastRow, r.lastRow);
            lastColumn = std::max(lastColumn, r.lastColumn);
        }
        // The map is ordered by column, so its last key is the furthest column with a width.
        if (!sheet.columnWidths().empty())
            lastColumn = std::max(lastColumn, sheet.columnWidths().rbegin()->first);
        for (const WorksheetChart &chart : sheet.charts()) {
            if (!chartProblem(chart).isEmpty()) {
                m_error = msg::cannotWrite(path, QStringLiteral("工作表“%1”的图表“%2”%3")
                                                     .arg(sheet.name(), chart.title, chartProblem(chart)));
                return false;
            }
        }
        // The last row and column are 0-based, so for .xls row index 65535 still fits and 65536
        // does not. frozenRows() is a count, and freezing all 65536 rows is already refused.
        if (lastRow >= maxRows || lastColumn >= maxColumns || sheet.frozenRows() >= maxRows) {
            m_error = xls ? msg::xlsLimitExceeded(path, sheet.name())
                          : msg::cannotWrite(path, QStringLiteral("工作表“%1”超出了工作表的行列上限").arg(sheet.name()));
            return false;
        }
        for (const auto &[key, cell] : sheet.cells()) {
            QString reason;
            if (cell.type == CellType::Number && !std::isfinite(cell.number))
                reason = QStringLiteral("的数值无效（不是有限的数）");
            else if (cell.text.size() > kMaxCellTextLength)
                reason = QStringLiteral("的文字超过 %1 个字符").arg(kMaxCellTextLength);
            else if (!(cell.format.fontSize >= 1 && cell.format.fontSize <= 409))
                reason = QStringLiteral("的字号 %1 无效").arg(cell.format.fontSize);
            if (!reason.isEmpty()) {
                m_error = msg::invalidCell(path, sheet.name(), key.first, key.second, reason);
                return false;
            }
        }
        const auto &merges = sheet.mergedRanges();
        for (size_t a = 0; a < merges.size(); ++a) {
            for (size_t b = 0; b < a; ++b) {
                if (merges[a].intersects(merges[b])) {
                    m_error = msg::overlappingMerges(path, sheet.name(), merges[a].toString());
                    return false;
                }
            }
        }
    }
    return true;
}

bool Workbook::save(const QString &path)
{
    // suffix() takes what follows the last dot, and lowering it lets "Marks.XLSX" through as
    // .xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return save(path, FileFormat::Xlsx);
    if (suffix == QLatin1String("xls"))
        return save(path, FileFormat::Xls);
    m_error = msg::unsupportedSaveType(path);
    return false;
}

namespace {

// 0666 less the process's umask: what open(2) gives a new file. Read from /proc, since
// umask(2) can only be read by setting it, which would race with other threads.
mode_t ordinaryNewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The mask is written in octal, hence base 8: "0022" leaves 0666 & ~0022 = 0644.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mode_t(mask);
            }
    // Fallback when /proc gives no usable mask. The first call returns the old mask and the second
    // restores it, so the process mask is 022 for a moment.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool Workbook::save(const QString &path, FileFormat format)
{
    m_error.clear();
    if (format != FileFormat::Xlsx && format != FileFormat::Xls) {
        m_error = msg::unsupportedSaveType(path);
        return false;
    }
    // Must come before the writers run, so that a refused workbook leaves the target file
    // untouched.
    if (!validate(path, format))
        return false;
    QByteArray bytes;
    if (format == FileFormat::Xlsx) {
        QString detail;
        if (!writeXlsx(*this, &bytes, &detail)) {
            m_error = msg::cannotWrite(path, detail);
            return false;
        }
    } else {
        bytes = writeXls(*this);
    }
    // QSaveFile writes beside the target and renames on commit.
    const bool isNew = !QFileInfo::exists(path);
    // Whether the path existed has to be recorded before commit(), because afterwards it exists in
    // either case.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The missing folder is tested first because it is a more useful reason than the general
        // open error.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        const QString reason = !folder.isDir() ? QStringLiteral("文件夹 %1 不存在").arg(msg::displayPath(folder.filePath()))
                               : file.error() == QFileDevice::PermissionsError ? QStringLiteral("没有写入权限")
                                                                               : file.errorString();
        m_error = msg::cannotWrite(path, reason);
        return false;
    }
    // A short write counts as failure; cancelling discards the temporary file and keeps the old
    // workbook.
    if (file.write(bytes) != bytes.size()) {
        m_error = msg::cannotWrite(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    // Until this succeeds, an existing workbook at the path is still the old one.
    if (!file.commit()) {
        m_error = msg::cannotWrite(path, file.errorString());
        return false;
    }
    // The temporary file was made owner-only; a new workbook is an ordinary file that
    // teachers pass on, so it gets what the umask gives any new file. A workbook saved over
    // keeps the permissions it had.
    if (isNew)
        ::chmod(QFile::encodeName(path).constData(), ordinaryNewFileMode());
    return true;
}

} // namespace fb::workbook
