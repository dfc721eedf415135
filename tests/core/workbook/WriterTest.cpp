// Workbooks we write, read back by our own readers and by independent ones (openpyxl for
// .xlsx, xlrd for .xls).

#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fb::workbook;

namespace {

// Builds workbooks in memory, saves them and checks the file from the outside: through
// WorkbookReader, through the independent dump, and in one case through a Python script. The
// WriterFormats tests run once per file extension, and that extension alone decides which format
// save() writes. Two of them share the workbook from fillExportLike and hard-code its cell
// positions, so a change there has to be carried into both. The other tests cover refused saves,
// size limits of .xls, row and column insertion, a very large .xls and charts. Rows and columns
// are zero-based in the code, while the independent dump names cells as A1, B2 and so on.
const CellFormat kBold12 = CellFormat().withBold().withSize(12);
const CellFormat kPlain12 = CellFormat().withSize(12);
// Each with... call yields a new format and leaves kBold12 as it is, so the header stays bold and
// changes only size and alignment. kBold12 has to be defined above this line because constants in
// one file are initialized in order.
const CellFormat kHeader14 = kBold12.withSize(14).withAlignment(HorizontalAlignment::Center);
const CellFormat kClassNumber14 = CellFormat().withSize(14);
// The number format concerns display only: the tests expect the stored 1.23456 back in full, not
// 1.23.
const CellFormat kDeviation = kBold12.withNumberFormat(QStringLiteral("0.00"));

// The shape of a result export: the statistics sheet first, each class sheet inserted before
// the active sheet and activated, the whole list last, the statistics sheet active again.
void fillExportLike(Workbook &book)
{
    Worksheet *stats = book.addSheet(QStringLiteral("统计"));
    book.setActiveSheet(stats);
    // Counts down because each new sheet lands in front of the previous one. The order grows from
    // 统计 to 3班, 统计, then 2班, 3班, 统计, then 1班, 2班, 3班, 统计, so the classes end up ascending.
    for (int k = 3; k >= 1; --k) {
        Worksheet *s = book.insertSheet(book.indexOf(book.activeSheet()), QStringLiteral("%1班名单").arg(k));
        book.setActiveSheet(s);
        s->setText(0, 0, QStringLiteral("姓名"), kBold12);
        s->setText(0, 1, QStringLiteral("语文"), kBold12);
        s->setText(1, 0, QStringLiteral("学生%1").arg(k), kPlain12);
        s->setNumber(1, 1, 80 + k + 0.5, kPlain12);
        s->setText(2, 0, QStringLiteral("全班"), kBold12);
        // A value with no finite decimal or binary form, which shows whether a writer shortens
        // doubles. The independent reader must return exactly this double.
        s->setNumber(2, 1, 256.0 / 3.0, kBold12);
    }
    // 1班名单 is still the active sheet here, so the whole list goes to index 0, ahead of all class
    // sheets.
    Worksheet *all = book.insertSheet(book.indexOf(book.activeSheet()), QStringLiteral("全体名单"));
    all->setText(0, 0, QStringLiteral("录取班级"), kBold12);
    all->setText(0, 1, QStringLiteral("姓名"), kBold12);
    all->setNumber(1, 0, 1, kPlain12);
    all->setText(1, 1, QStringLiteral("张三"), kPlain12);
    all->setNumber(2, 0, 2, kPlain12);
    all->setText(2, 1, QStringLiteral("欧阳 娜娜"), kPlain12);
    all->setFrozenRows(1);
    all->setColumnWidth(1, 12);

    // Statistics: a header over two rows, a category over two item columns.
    stats->setText(1, 2, QStringLiteral("语文"), kHeader14);
    // A range is first row, first column, last row, last column: {1, 2, 2, 2} is C2:C3 and {1, 3,
    // 1, 4} below is D2:E2.
    stats->mergeCells({1, 2, 2, 2});
    stats->setText(1, 3, QStringLiteral("性别"), kHeader14);
    stats->mergeCells({1, 3, 1, 4});
    stats->setText(2, 3, QStringLiteral("男"), kHeader14);
    stats->setText(2, 4, QStringLiteral("女"), kHeader14);
    stats->setNumber(3, 1, 1, kClassNumber14);
    stats->setNumber(3, 2, 85.5, kPlain12);
    // 0.1 has no exact binary form and 1e20 is beyond any 64-bit integer, so these two catch
    // number encodings that work only for small or tidy values.
    stats->setNumber(3, 3, 0.1, kPlain12);
    stats->setNumber(3, 4, 1e20, kPlain12);
    stats->setNumber(4, 2, 1.23456, kDeviation);
    // 300 characters do not fit a length kept in one byte, and 长 lies outside Latin-1, so the text
    // needs both a wider length and 16-bit characters.
    stats->setText(5, 0, QString(300, QChar(u'长')), kPlain12);
    // A cell with a format but no value; it must come back as blank, not as an empty text or a
    // zero.
    stats->setBlank(6, 0, kBold12);
    // The loop left 1班名单 active. Without this call the file would open on that sheet and the check
    // for active index 4 would fail.
    book.setActiveSheet(stats);
}

// Also the key to the numeric indexes used below: 0 is the whole list, 2 is 2班名单 and 4 is 统计.
const QStringList kExpectedOrder = {"全体名单", "1班名单", "2班名单", "3班名单", "统计"};

QJsonObject independentDump(const QString &path)
{
    return fb::test::independentWorkbookDump(path);
}

// Every test instance gets its own temporary folder, removed with the fixture, so the .xlsx and
// .xls runs cannot see each other's files.
class WriterFormats : public ::testing::TestWithParam<const char *> {
protected:
    // With the parameter "xls", path("independent") gives independent.xls inside the temporary
    // folder.
    QString path(const QString &base) const { return m_dir.filePath(base + QLatin1Char('.') + QLatin1String(GetParam())); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(WriterFormats, roundTripThroughOurReader)
{
    Workbook book;
    fillExportLike(book);
    const QString file = path(QStringLiteral("分班结果"));
    // Asserted rather than expected, since nothing after it makes sense without a file; the error
    // text is printed to show why the save failed.
    ASSERT_TRUE(book.save(file)) << book.errorString().toStdString();

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.sheetNames(), kExpectedOrder);
    const std::optional<SheetContent> stats = reader.readSheet(QStringLiteral("统计"));
    ASSERT_TRUE(stats);
    // The second argument fixes the number of columns returned. Row 1 holds text only in columns 2
    // and 3, so the others come back empty, including column 4, which the merge D2:E2 covers.
    EXPECT_EQ(stats->rowTexts(1, 5), QStringList({"", "", "语文", "性别", ""}));
    EXPECT_EQ(stats->rowTexts(3, 5), QStringList({"", "1", "85.5", "0.1", "1E+20"}));
    EXPECT_EQ(stats->text(4, 2), QStringLiteral("1.23456"));  // General text of the value
    // The number is compared exactly, so the format 0.00 must not have rounded it on the way out
    // or in.
    EXPECT_EQ(stats->cell(4, 2).number, 1.23456);
    EXPECT_EQ(stats->text(5, 0), QString(300, QChar(u'长')));
    EXPECT_TRUE(stats->cell(6, 0).isBlank());

    const std::optional<SheetContent> second = reader.readSheet(2);
    ASSERT_TRUE(second);
    // The reader's text for 256/3 carries 15 significant digits, two before the point and thirteen
    // after, although the stored double is more precise.
    EXPECT_EQ(second->rowTexts(2), QStringList({"全班", "85.3333333333333"}));
    const std::optional<SheetContent> all = reader.readSheet(0);
    // The class number was written as a double, yet its text is "2" with no decimal point.
    EXPECT_EQ(all->rowTexts(2), QStringList({"2", "欧阳 娜娜"}));
}

TEST_P(WriterFormats, independentReaderSeesTextsFontsMergesAndOrder)
{
    Workbook book;
    fillExportLike(book);
    const QString file = path(QStringLiteral("independent"));
    ASSERT_TRUE(book.save(file)) << book.errorString().toStdString();

    const QJsonObject dump = independentDump(file);
    QStringList sheets;
    for (const QJsonValue &v : dump[QStringLiteral("sheets")].toArray())
        sheets.append(v.toString());
    EXPECT_EQ(sheets, kExpectedOrder);
    // The zero-based index of 统计, the sheet activated last in fillExportLike.
    EXPECT_EQ(dump[QStringLiteral("active")].toInt(), 4);

    const QJsonObject content = dump[QStringLiteral("content")].toObject();
    const QJsonObject stats = content[QStringLiteral("统计")].toObject();
    const QJsonObject cells = stats[QStringLiteral("cells")].toObject();
    // Looks up a cell by its A1-style name; C2 is row 1, column 2 in the writer's terms. A cell
    // absent from the dump becomes an empty object, so the value comparisons fail instead of
    // crashing.
    const auto cell = [&](const char *name) { return cells[QLatin1String(name)].toObject(); };
    EXPECT_EQ(cell("C2")[QStringLiteral("value")].toString(), QStringLiteral("语文"));
    EXPECT_TRUE(cell("C2")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell("C2")[QStringLiteral("size")].toDouble(), 14);
    // None of the formats above names a font, so this is the default that every cell written
    // without one receives.
    EXPECT_EQ(cell("C2")[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
    EXPECT_EQ(cell("B4")[QStringLiteral("value")].toDouble(), 1);
    // Size 14 without bold, next to a bold header of the same size, shows that the fonts are kept
    // apart by every attribute and not by size alone.
    EXPECT_FALSE(cell("B4")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell("B4")[QStringLiteral("size")].toDouble(), 14);
    EXPECT_EQ(cell("C4")[QStringLiteral("value")].toDouble(), 85.5);
    EXPECT_EQ(cell("C4")[QStringLiteral("size")].toDouble(), 12);
    EXPECT_EQ(cell("E4")[QStringLiteral("value")].toDouble(), 1e20);
    EXPECT_EQ(cell("C5")[QStringLiteral("value")].toDouble(), 1.23456);
    EXPECT_EQ(cell("C5")[QStringLiteral("format")].toString(), QStringLiteral("0.00"));
    EXPECT_TRUE(cell("C5")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell("A6")[QStringLiteral("value")].toString().size(), 300);
    QStringList merges;
    for (const QJsonValue &v : stats[QStringLiteral("merges")].toArray())
        merges.append(v.toString());
    // Compared as a list, so the merges must appear in the order in which they were added.
    EXPECT_EQ(merges, QStringList({"C2:C3", "D2:E2"}));
    // Only 全体名单 freezes a row; a setting carried over from one sheet to another would show here.
    EXPECT_EQ(stats[QStringLiteral("frozenRows")].toInt(), 0);

    const QJsonObject all = content[QStringLiteral("全体名单")].toObject();
    EXPECT_EQ(all[QStringLiteral("frozenRows")].toInt(), 1);
    // The width set was 12. The stored width also counts the cell padding, about 5/7 of a
    // character, which gives 12.71; the tolerance absorbs the rounding of the stored units.
    EXPECT_NEAR(all[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble(), 12.71, 0.01);
    const QJsonObject allCells = all[QStringLiteral("cells")].toObject();
    EXPECT_EQ(allCells[QStringLiteral("B3")].toObject()[QStringLiteral("value")].toString(), QStringLiteral("欧阳 娜娜"));
    EXPECT_TRUE(allCells[QStringLiteral("A1")].toObject()[QStringLiteral("bold")].toBool());
    EXPECT_FALSE(allCells[QStringLiteral("B2")].toObject()[QStringLiteral("bold")].toBool());

    const QJsonObject firstClass = content[QStringLiteral("1班名单")].toObject()[QStringLiteral("cells")].toObject();
    EXPECT_EQ(firstClass[QStringLiteral("A3")].toObject()[QStringLiteral("value")].toString(), QStringLiteral("全班"));
    EXPECT_EQ(firstClass[QStringLiteral("B3")].toObject()[QStringLiteral("value")].toDouble(), 256.0 / 3.0);
}

// A save that fails must keep the old file byte for byte, explain itself and leave no temporary
// file behind.
TEST_P(WriterFormats, refusedSavesLeaveTheTargetAsItWas)
{
    const QString file = path(QStringLiteral("旧文件"));
    {
        Workbook old;
        old.addSheet(QStringLiteral("旧"))->setText(0, 0, QStringLiteral("原来的内容"));
        ASSERT_TRUE(old.save(file));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are taken once, before any refused save, and serve as the reference for every
    // case.
    const QByteArray before = f.readAll();
    f.close();

    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function. Each limit is exceeded by exactly one: 32 characters against 31 in a name,
    // 32768 against 32767 in a text. Building such a workbook succeeds; only save() refuses it,
    // which is why the expectations sit in the loop and not in the lambdas.
    const struct {
        const char *label;
        void (*build)(Workbook &);
        const char16_t *expected;
    } cases[] = {
        {"no sheets", [](Workbook &) {}, u"没有工作表"},
        {"slash in a name", [](Workbook &b) { b.addSheet(QStringLiteral("1/2班")); }, u"含有字符 /"},
        {"name too long", [](Workbook &b) { b.addSheet(QString(32, QLatin1Char('x'))); }, u"超过 31 个字符"},
        {"empty name", [](Workbook &b) { b.addSheet(QString()); }, u"名称为空"},
        {"names equal ignoring case",
         [](Workbook &b) {
             b.addSheet(QStringLiteral("Sheet"));
             b.addSheet(QStringLiteral("SHEET"));
         },
         u"重名"},
        {"NaN",
         [](Workbook &b) { b.addSheet(QStringLiteral("s"))->setNumber(2, 1, std::numeric_limits<double>::quiet_NaN()); },
         u"单元格 B3 的数值无效"},
        {"overlapping merges",
         [](Workbook &b) {
             // Both ranges contain B2: the first is A1:B2, the second B2:C3. The message names the
             // one added second.
             Worksheet *s = b.addSheet(QStringLiteral("s"));
             s->mergeCells({0, 0, 1, 1});
             s->mergeCells({1, 1, 2, 2});
         },
         u"合并区域 B2:C3 与另一个合并区域重叠"},
        {"text too long",
         [](Workbook &b) { b.addSheet(QStringLiteral("s"))->setText(0, 0, QString(32768, QLatin1Char('a'))); },
         u"超过 32767 个字符"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Workbook book;
        c.build(book);
        EXPECT_FALSE(book.save(file));
        EXPECT_TRUE(book.errorString().contains(QString::fromUtf16(c.expected))) << book.errorString().toStdString();
        // The message must also say which file was meant, written with the platform's own
        // separators.
        EXPECT_TRUE(book.errorString().contains(QDir::toNativeSeparators(file)));
        // Reopened for every case so the bytes come from the disk as it is now. The close() below
        // is needed too, because a QFile that is already open refuses to open again.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
    }
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QFileInfo(file).fileName()}));
}

INSTANTIATE_TEST_SUITE_P(Workbook, WriterFormats, ::testing::Values("xlsx", "xls"));

// The extension picks the format whatever its case. CSV is refused here although the reader
// accepts it, and a refused name must not leave a file behind.
TEST(Writer, formatComesFromTheName)
{
    QTemporaryDir dir;
    Workbook book;
    book.addSheet(QStringLiteral("名单"))->setText(0, 0, QStringLiteral("姓名"));
    // The format column counts only where ok is true; the failing rows leave the loop body before
    // it is looked at.
    const struct {
        const char *name;
        bool ok;
        FileFormat format;
    } cases[] = {
        {"a.XLS", true, FileFormat::Xls},
        {"b.Xlsx", true, FileFormat::Xlsx},
        {"c.csv", false, FileFormat::Unknown},
        {"d", false, FileFormat::Unknown},
        {"missing-folder/e.xlsx", false, FileFormat::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name));
        EXPECT_EQ(book.save(file), c.ok) << book.errorString().toStdString();
        if (!c.ok) {
            EXPECT_TRUE(book.errorString().contains(QDir::toNativeSeparators(file)));
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(file));
        EXPECT_EQ(reader.format(), c.format);
    }
    // The loop checked only that the path is named; this repeats the case to pin the wording,
    // which names the missing folder.
    EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("missing-folder/e.xlsx"))));
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("missing-folder 不存在"))) << book.errorString().toStdString();
}

// An .xls sheet has 65536 rows and 256 columns, so the zero-based indexes 65536 and 256 are each
// the first one past the edge.
TEST(Writer, xlsLimitsSayToUseXlsx)
{
    QTemporaryDir dir;
    const struct {
        const char *label;
        int row;
        int column;
    } cases[] = {{"row 65537", 65536, 0}, {"column 257", 0, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Workbook book;
        book.addSheet(QStringLiteral("大表"))->setNumber(c.row, c.column, 1);
        EXPECT_FALSE(book.save(dir.filePath(QStringLiteral("big.xls"))));
        EXPECT_TRUE(book.errorString().contains(QStringLiteral("请保存为 .xlsx"))) << book.errorString().toStdString();
        // The same workbook object is saved again, so the refusal above must not have changed it,
        // and following the advice in the message must work.
        EXPECT_TRUE(book.save(dir.filePath(QStringLiteral("big.xlsx")))) << book.errorString().toStdString();
    }
}

// Inserting moves cells, merges, widths and frozen rows together. The sheet stands alone here,
// without a workbook or a file.
TEST(Writer, insertRowsAndColumnsShiftLikeASpreadsheet)
{
    Worksheet s(QStringLiteral("s"));
    s.setText(0, 0, QStringLiteral("A1"));
    s.setText(3, 2, QStringLiteral("C4"));
    s.setText(5, 4, QStringLiteral("E6"));
    s.mergeCells({1, 2, 2, 3});  // C2:D3
    s.mergeCells({4, 0, 5, 0});  // A5:A6
    s.setColumnWidth(2, 20);
    s.setFrozenRows(2);

    // With no count given, one row is inserted. C4 at (3, 2) goes to (4, 2) here and to (4, 4)
    // after the column step; E6 goes from (5, 4) to (6, 6).
    s.insertRows(3);            // before row 4
    s.insertColumns(2, 2);      // two before column C
    EXPECT_EQ(s.cell(0, 0)->text, QStringLiteral("A1"));
    EXPECT_EQ(s.cell(4, 4)->text, QStringLiteral("C4"));
    EXPECT_EQ(s.cell(6, 6)->text, QStringLiteral("E6"));
    // The old place holds no cell at all, which cell() reports as a null pointer.
    EXPECT_EQ(s.cell(3, 2), nullptr);
    // The first merge lies above the new row and only moves right by two columns. The second lies
    // in column 0, left of the new columns, and only moves down by one row.
    EXPECT_EQ(s.mergedRanges(), (std::vector<CellRange>{{1, 4, 2, 5}, {5, 0, 6, 0}}));
    EXPECT_EQ(s.columnWidth(4), 20);
    // The width travels with its column from 2 to 4; 0 stands for a column with no width of its
    // own.
    EXPECT_EQ(s.columnWidth(2), 0);
    EXPECT_EQ(s.frozenRows(), 2);  // insertion below the frozen rows

    s.insertRows(2, 1);  // inside the merge C2:D3 (now E2:F3): it grows
    // The first row, 1, is above the insertion point and stays, while the last row, 2, moves to 3.
    EXPECT_EQ(s.mergedRanges().front(), (CellRange{1, 4, 3, 5}));
    s.insertRows(0, 1);
    // Row 2 was the first row below the two frozen ones, so the previous insertion left the count
    // at 2. Only this one, above the frozen rows, raises it.
    EXPECT_EQ(s.frozenRows(), 3);
}

// Many distinct strings (the string table spans CONTINUE records) and a stream large enough
// that the compound document needs an extra allocation-table index sector.
TEST(Writer, largeXlsReadsBackEverywhere)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("大表.xls"));
    // The full height of an .xls sheet, so the last legal row is exercised as well.
    constexpr int kRows = 65536;
    {
        Workbook book;
        Worksheet *s = book.addSheet(QStringLiteral("大表"));
        for (int r = 0; r < kRows; ++r) {
            s->setText(r, 0, QStringLiteral("学生姓名%1").arg(r));
            for (int c = 1; c <= 5; ++c)
                s->setNumber(r, c, r * 10 + c + 0.5);
        }
        book.addSheet(QStringLiteral("第二张"))->setText(0, 0, QStringLiteral("末尾"));
        ASSERT_TRUE(book.save(file)) << book.errorString().toStdString();
    }
    // The header lists 109 allocation sectors, each mapping 128 sectors of 512 bytes: 7,143,424
    // bytes in all. A smaller file would pass without touching the extra index sector.
    EXPECT_GT(QFileInfo(file).size(), 109LL * 128 * 512);  // more than the header's FAT index holds

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    const std::optional<SheetContent> sheet = reader.readSheet(0);
    ASSERT_TRUE(sheet) << reader.errorString().toStdString();
    ASSERT_EQ(sheet->rowCount(), kRows);
    // The two ends and some rows between. Column 5 of row r holds r * 10 + 5.5, for example
    // 40955.5 in row 4095.
    for (int r : {0, 1, 4095, 30000, kRows - 1}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet->text(r, 0), QStringLiteral("学生姓名%1").arg(r));
        EXPECT_EQ(sheet->cell(r, 5).number, r * 10 + 5.5);
    }
    EXPECT_EQ(reader.readSheet(1)->text(0, 0), QStringLiteral("末尾"));

    // Counting distinct names covers every row: one string damaged into a copy of another would
    // lower the second 65536. The last number is 65535 * 10 + 5.5.
    const fb::test::ProcessOutput out = fb::test::runSystemPython(
        {QStringLiteral("-c"),
         QStringLiteral("import sys, xlrd\n"
                        "b = xlrd.open_workbook(sys.argv[1])\n"
                        "s = b.sheet_by_index(0)\n"
                        "names = set(s.cell_value(r, 0) for r in range(s.nrows))\n"
                        "print(s.nrows, len(names), s.cell_value(65535, 0) == '学生姓名65535', s.cell_value(65535, 5),"
                        " b.sheet_by_index(1).cell_value(0, 0) == '末尾')\n"),
         file});
    EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
    EXPECT_EQ(out.out.trimmed(), QStringLiteral("65536 65536 True 655355.5 True"));
}

// Charts go to .xlsx as native charts over the sheet's cells, are left out of .xls, and a chart
// whose series do not read one row or one column is refused before anything is written.
TEST(Writer, chartsInXlsxOnlyAndCheckedBeforeSaving)
{
    QTemporaryDir dir;
    // Each call builds a fresh workbook that differs only in the first series' value range, so the
    // range alone explains why one saves and the other does not.
    const auto bookWith = [](const CellRange &values) {
        Workbook book;
        Worksheet *sheet = book.addSheet(QStringLiteral("图表 数据"));
        for (int r = 0; r < 3; ++r) {
            sheet->setText(r, 0, QStringLiteral("%1班").arg(r + 1));
            sheet->setNumber(r, 1, 80 + r);
            sheet->setNumber(r, 2, 81);
        }
        WorksheetChart chart;
        chart.kind = ChartKind::Line;
        chart.title = QStringLiteral("各班均分");
        chart.series = {{QStringLiteral("班均分"), {0, 0, 2, 0}, values, true, false},
                        {QStringLiteral("总均分"), {0, 0, 2, 0}, {0, 2, 2, 2}, false, true}};
        // The data fills rows 0 to 2, so the chart starts below it.
        chart.row = 4;
        sheet->addChart(chart);
        return book;
    };
    Workbook good = bookWith({0, 1, 2, 1});
    const QString xlsx = dir.filePath(QStringLiteral("c.xlsx"));
    ASSERT_TRUE(good.save(xlsx)) << good.errorString().toStdString();
    const QJsonArray charts = fb::test::independentWorkbookDump(xlsx)[QStringLiteral("content")]
                                  .toObject()[QStringLiteral("图表 数据")]
                                  .toObject()[QStringLiteral("charts")]
                                  .toArray();
    // Asserted because the checks below index the first chart.
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0].toObject()[QStringLiteral("type")].toString(), QStringLiteral("lineChart"));
    EXPECT_EQ(charts[0].toObject()[QStringLiteral("title")].toString(), QStringLiteral("各班均分"));
    // {0, 1, 2, 1} is B1:B3, written as an absolute reference. The sheet name contains a space, so
    // the reference must put it in single quotes.
    EXPECT_EQ(charts[0].toObject()[QStringLiteral("series")].toArray().first().toString(),
              QStringLiteral("'图表 数据'!$B$1:$B$3"));
    EXPECT_TRUE(good.save(dir.filePath(QStringLiteral("c.xls")))) << good.errorString().toStdString();

    Workbook bad = bookWith({0, 1, 2, 2});  // two columns
    const QString refused = dir.filePath(QStringLiteral("bad.xlsx"));
    EXPECT_FALSE(bad.save(refused));
    // {0, 1, 2, 2} covers B1:C3. The chart's title in the message tells the user which chart to
    // correct.
    EXPECT_TRUE(bad.errorString().contains(QStringLiteral("各班均分"))) << bad.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(refused));
}
