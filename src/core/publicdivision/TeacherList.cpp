/*
 * Reads the first sheet into one text per filled row, which the teacher draw takes as one entry
 * per class. Row order is kept, since the draw refers to entries by index.
 */
#include "publicdivision/TeacherList.h"

#include "workbook/WorkbookReader.h"

namespace fb::publicdivision {

Result<QStringList> readTeacherList(const QString &path)
{
    workbook::WorkbookReader reader;
    if (!reader.open(path))
        return Result<QStringList>::error(reader.errorString());
    const std::optional<workbook::SheetContent> sheet = reader.readSheet(0);
    if (!sheet)
        return Result<QStringList>::error(reader.errorString());
    const QStringList titles = sheet->rowTexts(0);
    QStringList entries;
    for (int row = 1; row < sheet->rowCount(); ++row) {
        QStringList parts;
        for (int column = 0; column < sheet->columnCount(); ++column) {
            const QString value = sheet->text(row, column).trimmed();
            if (value.isEmpty())
                continue;
            // value() gives an empty string past the end of the title row, so a cell without a
            // title is written bare.
            const QString title = titles.value(column).trimmed();
            parts << (sheet->columnCount() == 1 || title.isEmpty() ? value : title + QStringLiteral("：") + value);
        }
        // Blank rows are dropped, so an entry's index can be smaller than its sheet row suggests.
        if (!parts.isEmpty())
            entries << parts.join(QStringLiteral("，"));
    }
    if (entries.isEmpty())
        return Result<QStringList>::error(
            QStringLiteral("班主任名单 %1 的第一个工作表没有内容：第1行为标题，其后每行一个班主任或一个班科任组").arg(path));
    return entries;
}

} // namespace fb::publicdivision
