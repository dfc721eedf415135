#include "logic/WorkbookIo.h"

#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include <QMetaType>

namespace fbqs {

Result<QList<QStringList>> readImportBlock(const QString &path, int columns)
{
    fb::workbook::WorkbookReader reader;
    if (!reader.open(path))
        return Status::failure(reader.errorString());
    int index = reader.indexOfSheet(QStringLiteral("Sheet1"));
    if (index < 0)
        index = 0;
    const std::optional<fb::workbook::SheetContent> sheet = reader.readSheet(index);
    if (!sheet)
        return Status::failure(reader.errorString());
    QList<QStringList> block;
    for (int row = 0; row < sheet->rowCount() && !sheet->text(row, 0).isEmpty(); ++row)
        block << sheet->rowTexts(row, columns);
    return block;
}

Status writeTableWorkbook(const QString &path, const Table &table, const SheetLayout &layout)
{
    fb::workbook::CellFormat titleFormat;
    titleFormat.bold = true;
    titleFormat.fontSize = 14;
    fb::workbook::CellFormat headerFormat;
    headerFormat.bold = true;
    fb::workbook::Workbook book;
    fb::workbook::Worksheet *sheet = book.addSheet(layout.sheetName);
    if (!layout.title.isEmpty())
        sheet->setText(0, 4, layout.title, titleFormat);
    for (qsizetype c = 0; c < table.headers.size(); ++c)
        sheet->setText(layout.headerRow, int(c), table.headers[c], headerFormat);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const int row = layout.headerRow + 1 + int(r);
        for (qsizetype c = 0; c < table.rows[r].size(); ++c) {
            const QVariant &value = table.rows[r][c];
            const int type = value.typeId();
            if (value.isNull())
                continue;
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
                sheet->setNumber(row, int(c), value.toDouble());
            else
                sheet->setText(row, int(c), value.toString());
        }
    }
    if (!book.save(path))
        return Status::failure(book.errorString());
    return {};
}

} // namespace fbqs
