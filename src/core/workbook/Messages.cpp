/*
 * Builds each error text from a fixed Chinese sentence and the values the caller passes in. The
 * functions are independent and stateless, and they only return text, so reporting it is up to the
 * caller. Paths are passed through displayPath first, and cell positions through cellName.
 * Reasons, details and limits are inserted unchanged and must therefore already be worded for
 * users.
 */
#include "workbook/Messages.h"

#include "workbook/Cell.h"

#include <QDir>

namespace fb::workbook::msg {

QString displayPath(const QString &path)
{
    // Changes '/' to '\' on Windows and leaves the path alone on systems whose separator is '/'.
    return QDir::toNativeSeparators(path);
}

QString fileNotFound(const QString &path)
{
    return QStringLiteral("找不到文件：%1").arg(displayPath(path));
}

QString isDirectory(const QString &path)
{
    return QStringLiteral("%1 是文件夹，不是工作簿文件").arg(displayPath(path));
}

QString cannotOpen(const QString &path, const QString &reason)
{
    // Passing both values to one arg call fills them in a single pass, so a "%2" inside the path
    // is not mistaken for a placeholder.
    return QStringLiteral("无法打开文件 %1：%2").arg(displayPath(path), reason);
}

QString emptyFile(const QString &path)
{
    return QStringLiteral("文件 %1 是空文件，没有任何内容").arg(displayPath(path));
}

QString noContent(const QString &path)
{
    return QStringLiteral("文件 %1 中没有任何数据").arg(displayPath(path));
}

QString corrupt(const QString &path, const QString &detail)
{
    return QStringLiteral("文件 %1 已损坏或不是有效的 Excel 工作簿（%2）").arg(displayPath(path), detail);
}

QString passwordProtected(const QString &path)
{
    return QStringLiteral("文件 %1 设置了打开密码，无法读取；请在 Excel 中取消密码并保存后再试")
        .arg(displayPath(path));
}

QString htmlNotWorkbook(const QString &path)
{
    return QStringLiteral("文件 %1 是网页（HTML）或 XML 格式，不是 Excel 工作簿；请用 Excel 打开后另存为 .xlsx 再试")
        .arg(displayPath(path));
}

// `what` runs straight into the words for "exceeds the limit", so it has to be a noun phrase, with
// `limit` as the figure that ends the sentence.
QString tooLarge(const QString &path, const QString &what, const QString &limit)
{
    return QStringLiteral("文件 %1：工作簿过大，%2超过上限 %3").arg(displayPath(path), what, limit);
}

QString notAWorkbook(const QString &path)
{
    return QStringLiteral("文件 %1 不是 Excel 工作簿（.xlsx、.xls）或 CSV 文件").arg(displayPath(path));
}

QString noWorksheets(const QString &path)
{
    return QStringLiteral("工作簿 %1 中没有工作表").arg(displayPath(path));
}

// `index` is 0-based and shown 1-based, while `count` is shown as given: index 3 of 3 sheets reads
// as sheet 4 of 3.
QString sheetIndexOutOfRange(const QString &path, int index, int count)
{
    return QStringLiteral("工作簿 %1 中没有第 %2 张工作表（共 %3 张）")
        .arg(displayPath(path))
        .arg(index + 1)
        .arg(count);
}

QString sheetNameNotFound(const QString &path, const QString &name)
{
    return QStringLiteral("工作簿 %1 中没有名为“%2”的工作表").arg(displayPath(path), name);
}

QString notOpen()
{
    return QStringLiteral("没有打开任何工作簿");
}

// Unlike the sheet index above, `line` is printed as passed, so the caller counts from 1.
QString csvUnclosedQuote(const QString &path, int line)
{
    return QStringLiteral("文件 %1 第 %2 行的引号没有闭合，文件可能不完整").arg(displayPath(path)).arg(line);
}

QString csvUnknownEncoding(const QString &path)
{
    return QStringLiteral("无法识别 CSV 文件 %1 的文字编码（能读取的编码：UTF-8、GB18030/GBK、UTF-16）；"
                          "请在 Excel 中另存为“CSV UTF-8”或 .xlsx 后再试")
        .arg(displayPath(path));
}

QString csvBinary(const QString &path)
{
    return QStringLiteral("文件 %1 含有空字符（NUL），是二进制文件，不是文本名单；"
                          "请用 Excel 打开名单后另存为 .xlsx 或“CSV UTF-8”再试")
        .arg(displayPath(path));
}

QString unsupportedSaveType(const QString &path)
{
    return QStringLiteral("无法保存 %1：只能保存为 .xlsx 或 .xls 文件").arg(displayPath(path));
}

QString invalidSheetName(const QString &path, const QString &name, const QString &reason)
{
    return QStringLiteral("无法保存 %1：工作表名称“%2”无效（%3）").arg(displayPath(path), name, reason);
}

// The row and column limits are written out in the sentence, so they do not follow a constant
// changed elsewhere.
QString xlsLimitExceeded(const QString &path, const QString &sheet)
{
    return QStringLiteral("无法保存 %1：工作表“%2”超出了 .xls 格式的上限（65536 行、256 列），请保存为 .xlsx")
        .arg(displayPath(path), sheet);
}

// `row` and `column` are 0-based. `reason` comes directly after the cell name and has to complete
// the sentence, as in "B3" followed by what is wrong with it.
QString invalidCell(const QString &path, const QString &sheet, int row, int column,
                    const QString &reason)
{
    return QStringLiteral("无法保存 %1：工作表“%2”的单元格 %3 %4")
        .arg(displayPath(path), sheet, cellName(row, column), reason);
}

// `range` is ready-made text such as "A1:C2", the form CellRange::toString() is documented to
// give.
QString overlappingMerges(const QString &path, const QString &sheet, const QString &range)
{
    return QStringLiteral("无法保存 %1：工作表“%2”的合并区域 %3 与另一个合并区域重叠")
        .arg(displayPath(path), sheet, range);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件 %1：%2").arg(displayPath(path), reason);
}

QString cellName(int row, int column)
{
    // Passes the 0-based position on unchanged; adding 1 here would name the wrong cell.
    return cellReference(row, column);
}

} // namespace fb::workbook::msg
