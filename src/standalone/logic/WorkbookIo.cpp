/*
 * Reads one sheet of a workbook into rows arranged for the database, and writes a table as a
 * workbook with one sheet. Reading chooses the sheet, looks for the header row with matchTitles,
 * collects the rows below it and lets arrangeRows put their cells in database order. A step that
 * finds nothing usable returns a failure with its own message, so a returned block has at least
 * one row. Writing fills the sheet in memory and saves at the end.
 */
#include "logic/WorkbookIo.h"

#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include "logic/Messages.h"
#include "logic/Students.h"

#include <QMetaType>

#include <algorithm>

namespace fbqs {

namespace {

// Title lines and blank rows above the header: school sheets seldom have more.
constexpr int kHeaderSearchRows = 10;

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

    int header = -1;
    TitleMatch match;
    // The search stops at the first recognised row, which also keeps that row's titles in match;
    // going on would overwrite them with the next row's. With a title line in row 0 and a blank
    // row 1, the header is found at 2.
    for (int row = 0; header < 0 && row < std::min(sheet->rowCount(), kHeaderSearchRows); ++row) {
        match = matchTitles(sheet->rowTexts(row), schema);
        if (match.recognised)
            header = row;
    }
    if (header < 0) {
        QStringList firstTitles;
        // For the message only: takes the non-blank texts of the first row that has any, looking
        // through the whole sheet and not just the rows searched for a header.
        for (int row = 0; firstTitles.isEmpty() && row < sheet->rowCount(); ++row)
            for (const QString &text : sheet->rowTexts(row))
                if (!text.trimmed().isEmpty())
                    firstTitles << text.trimmed();
        return Status::failure(msg::noImportTitles(sheet->name(), kHeaderSearchRows, firstTitles));
    }
    ImportBlock block;
    block.sheetName = sheet->name();
    block.unmatched = match.unmatched;
    // Has to come before sourceOf[0] is used as a column, since that entry can be -1. A header row
    // recognised by 总分 alone ends here.
    if (!match.hasNumber())
        return Status::failure(msg::noNumberColumn(block.sheetName));
    const int numberColumn = match.sourceOf[0];
    QList<QStringList> rows;
    for (int row = header + 1; row < sheet->rowCount() && !sheet->text(row, numberColumn).trimmed().isEmpty(); ++row)
        rows << sheet->rowTexts(row);
    block.rows = arrangeRows(rows, match);
    // The message gets the header row counted from 1, while header counts from 0.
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
            // A null leaves its cell unwritten; a null of a number type would otherwise be stored
            // as 0.
            if (value.isNull())
                continue;
            // The stored type decides, not the look of the value: the string "0012" stays text,
            // and so does a value of a number type other than these three.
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
    // Either extension is kept, in upper or lower case, even when the filter names the other one.
    // "class.1" with a *.xlsx filter becomes "class.1.xlsx".
    for (const QString &extension : {QStringLiteral(".xls"), QStringLiteral(".xlsx")})
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    return path + (filter.contains(QStringLiteral("*.xlsx")) ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

} // namespace fbqs
