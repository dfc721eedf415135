/*
 * Reads .xls workbooks from two sources: freexl supplies sheet names, dimensions and cell values,
 * while a scan of the raw records supplies facts that are joined to them by sheet name. The scan
 * runs in the constructor; load() then opens the freexl handle, which readSheet() needs and the
 * destructor closes. A position in m_names doubles as freexl's worksheet index, so the list must
 * keep freexl's order.
 */
#include "workbook/XlsReader.h"

#include "workbook/GeneralFormat.h"
#include "workbook/Limits.h"
#include "workbook/Messages.h"

#include <QFile>

#include <freexl.h>

namespace fb::workbook {

namespace {

// Turns a freexl code into a short phrase that callers embed in a longer message. Codes without a
// phrase of their own keep their number in the text.
QString freexlProblem(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("文件头无效");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("文件不完整");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有工作簿数据");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("文字编码无法识别");
    default:
        return QStringLiteral("内部结构错误，代码 %1").arg(code);
    }
}

QString tooLargeSheet(const QString &path, const QString &sheet, qint64 cells)
{
    return msg::tooLarge(path, QStringLiteral("工作表“%1”的范围有 %2 个单元格，").arg(sheet).arg(cells),
                         QStringLiteral("%1 个单元格（请删去远处的空白格式或多余的行列后再试）").arg(kMaxSheetCells));
}

} // namespace

XlsReader::XlsReader(QString path, const QByteArray &bytes) : m_path(std::move(path))
{
    // freexl gives booleans as the numbers 1 and 0 and formula errors as blanks, and sizes a
    // sheet by its stated dimension; the records themselves say what it does not.
    if (const auto stream = readCompoundStream(bytes, QStringLiteral("Workbook")))
        m_facts = scanBiffSheets(*stream);
}

// Also covers a load() that fails after opening the file, which is why its error returns do not
// close the handle.
XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

// Call it once per object: it appends to m_names and overwrites m_handle without resetting either.
bool XlsReader::load(QString *error)
{
    // freexl makes room for every sheet's stated range when it opens the file.
    for (auto it = m_facts.cbegin(); it != m_facts.cend(); ++it) {
        // A sheet of exactly kMaxSheetCells still passes. If the constructor found no "Workbook"
        // stream, m_facts is empty and this loop checks nothing; readSheet() repeats the test on
        // freexl's own dimensions.
        if (it->declaredCells > kMaxSheetCells) {
            *error = tooLargeSheet(m_path, it.key(), it->declaredCells);
            return false;
        }
    }
    // The temporary from encodeName() lives until the call returns. Storing its constData() in a
    // variable beforehand would leave a dangling pointer.
    const int rc = freexl_open(QFile::encodeName(m_path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        *error = msg::corrupt(m_path, freexlProblem(rc));
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED) {
        *error = msg::passwordProtected(m_path);
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = msg::corrupt(m_path, QStringLiteral("无法读取工作表列表"));
        return false;
    }
    // The bound of 0xffff matches the cast below: index 65536 would wrap to 0 and list the first
    // sheet again.
    for (unsigned int i = 0; i < count && i <= 0xffff; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            *error = msg::corrupt(m_path, QStringLiteral("无法读取第 %1 张工作表的名称").arg(i + 1));
            return false;
        }
        // The name is also the key into m_facts, so a sheet whose name differs from the scanned
        // one gets default facts.
        m_names.append(QString::fromUtf8(name ? name : ""));
    }
    if (m_names.isEmpty()) {
        *error = msg::noWorksheets(m_path);
        return false;
    }
    return true;
}

// Expects a successful load() and a valid index, which WorkbookReader checks. On failure *out may
// hold part of the sheet, so callers must discard it.
bool XlsReader::readSheet(int index, SheetContent *out, QString *error)
{
    *out = SheetContent(m_names.at(index));
    const auto fail = [&](const QString &what) {
        *error = msg::corrupt(m_path, QStringLiteral("工作表“%1”：%2").arg(m_names.at(index), what));
        return false;
    };
    const BiffSheetFacts facts = m_facts.value(m_names.at(index));
    // freexl keeps the selected sheet in the handle, and the dimension and cell calls below refer
    // to it, so the selection has to come first.
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return fail(QStringLiteral("无法选中"));
    // Counts of rows and columns, not the last indexes.
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("无法读取大小"));
    // Widening `rows` before multiplying keeps the product from wrapping in 32 bits and slipping
    // under the limit.
    if (qint64(rows) * columns > kMaxSheetCells) {
        *error = tooLargeSheet(m_path, m_names.at(index), qint64(rows) * columns);
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            const int rc = freexl_get_cell_value(m_handle, r, c, &value);
            // One unreadable cell fails the whole sheet, so no table is returned with silent gaps.
            if (rc != FREEXL_OK)
                return fail(QStringLiteral("单元格 %1 无法读取（%2）").arg(msg::cellName(static_cast<int>(r), c), freexlProblem(rc)));
            Cell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                // The percent mark is stored beside the value and does not change it: a whole
                // number 1 in a percent cell has the text "1", the number 1 and the flag true.
                cell = {CellType::Number, QString::number(value.value.int_value),
                        static_cast<double>(value.value.int_value),
                        facts.percentCells.contains({int(r), int(c)})};
                break;
            case FREEXL_CELL_DOUBLE:
                cell = {CellType::Number, generalNumberText(value.value.double_value),
                        value.value.double_value, facts.percentCells.contains({int(r), int(c)})};
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = Cell::fromText(QString::fromUtf8(value.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                // freexl gives dates as ISO text already.
                const QString text = QString::fromUtf8(value.value.text_value);
                double serial = 0;
                // A date that cannot be turned into a serial number is kept as plain text, so its
                // content is not lost.
                if (serialFromIsoText(text, &serial))
                    cell = {CellType::Date, text, serial};
                else
                    cell = Cell::fromText(text);
                break;
            }
            default:
                break;  // FREEXL_CELL_NULL: blank, or a formula with an empty result (see BiffScan)
            }
            out->setCell(static_cast<int>(r), c, std::move(cell));
        }
    }
    // Must run after the loop, because these cells replace what freexl gave: a boolean was stored
    // above as the number 1 or 0, and a formula error as a blank.
    for (auto it = facts.typedCells.cbegin(); it != facts.typedCells.cend(); ++it)
        out->setCell(it.key().first, it.key().second, it.value());
    return true;
}

} // namespace fb::workbook
