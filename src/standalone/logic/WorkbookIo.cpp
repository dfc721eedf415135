#include "logic/WorkbookIo.h"

#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include "logic/Messages.h"

#include <QHash>
#include <QMetaType>

#include <algorithm>

namespace fbqs {

namespace {

// Title lines and blank rows above the header: school sheets seldom have more.
constexpr int kHeaderSearchRows = 10;

// Titles compare without any blanks: "姓  名" is 姓名.
QString titleKey(const QString &title)
{
    QString key;
    for (const QChar c : title)
        if (!c.isSpace())
            key += c;
    return key;
}

// The studscore position of every title the import accepts; 总分 maps to -1 (known, computed).
QHash<QString, int> importTitles(const Schema &schema)
{
    QHash<QString, int> titles;
    const QList<ColumnSpec> columns = schema.columns();
    for (int position = 0; position < columns.size(); ++position)
        titles.insert(columns[position].name, position == schema.totalPosition() ? -1 : position);
    // The captions the program's own panels and grids show for these columns.
    const QList<QPair<QString, QString>> captions = {{QStringLiteral("学号"), col::k编号},
                                                      {QStringLiteral("考生单位"), col::k原学校},
                                                      {QStringLiteral("是否住校"), col::k是否住宿}};
    for (const auto &[caption, column] : captions)
        if (titles.contains(column))
            titles.insert(caption, titles.value(column));
    return titles;
}

// The workbook library's message ends without a full stop.
Status readerFailure(const QString &message)
{
    return Status::failure(message + QStringLiteral("。") + msg::kNothingChanged);
}

} // namespace

Result<ImportBlock> readImportBlock(const QString &path, const Schema &schema)
{
    fb::workbook::WorkbookReader reader;
    if (!reader.open(path))
        return readerFailure(reader.errorString());
    int index = reader.indexOfSheet(QStringLiteral("Sheet1"));
    if (index < 0)
        index = 0;
    const std::optional<fb::workbook::SheetContent> sheet = reader.readSheet(index);
    if (!sheet)
        return readerFailure(reader.errorString());

    const QHash<QString, int> titles = importTitles(schema);
    int header = -1;
    for (int row = 0; header < 0 && row < std::min(sheet->rowCount(), kHeaderSearchRows); ++row)
        for (const QString &text : sheet->rowTexts(row))
            if (titles.contains(titleKey(text)))
                header = row;
    if (header < 0) {
        QStringList firstTitles;
        for (int row = 0; firstTitles.isEmpty() && row < sheet->rowCount(); ++row)
            for (const QString &text : sheet->rowTexts(row))
                if (!text.trimmed().isEmpty())
                    firstTitles << text.trimmed();
        return Status::failure(msg::noImportTitles(sheet->name(), kHeaderSearchRows, firstTitles));
    }

    // sourceOf[position]: the sheet column that fills studscore column `position`.
    QList<int> sourceOf(schema.columnCount() - 1, -1);
    ImportBlock block;
    block.sheetName = sheet->name();
    const QStringList headerTexts = sheet->rowTexts(header);
    for (int column = 0; column < headerTexts.size(); ++column) {
        const QString title = headerTexts[column].trimmed();
        if (title.isEmpty())
            continue;
        const int position = titles.value(titleKey(title), -2);
        if (position == -1)
            continue;
        if (position < 0 || sourceOf[position] >= 0)
            block.unmatched << title;
        else
            sourceOf[position] = column;
    }
    if (sourceOf[0] < 0)
        return Status::failure(msg::noNumberColumn(block.sheetName));
    for (int row = header + 1; row < sheet->rowCount() && !sheet->text(row, sourceOf[0]).trimmed().isEmpty(); ++row) {
        QStringList cells;
        for (const int column : std::as_const(sourceOf))
            cells << (column < 0 ? QString() : sheet->text(row, column));
        block.rows << cells;
    }
    if (block.rows.isEmpty())
        return Status::failure(msg::noStudentRows(block.sheetName, header + 1));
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

QString withWorkbookExtension(const QString &path, const QString &filter)
{
    for (const QString &extension : {QStringLiteral(".xls"), QStringLiteral(".xlsx")})
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    return path + (filter.contains(QStringLiteral("*.xlsx")) ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

} // namespace fbqs
