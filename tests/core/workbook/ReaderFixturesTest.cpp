// Workbooks written by other tools (openpyxl, xlwt, a hand-made package, a GBK CSV; see
// tests/data/workbook/make_fixtures.py), read by ours.

#include "workbook/WorkbookReader.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace fb::workbook;

namespace {

QStringList texts(std::initializer_list<const char16_t *> items)
{
    QStringList list;
    for (const char16_t *item : items)
        list.append(QString::fromUtf16(item));
    return list;
}

SheetContent readFixture(const QString &file, int sheet, WorkbookReader &reader)
{
    const QString path = fb::test::testDataPath(QStringLiteral("workbook/") + file);
    EXPECT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    std::optional<SheetContent> content = reader.readSheet(sheet);
    EXPECT_TRUE(content.has_value()) << reader.errorString().toStdString();
    return content.value_or(SheetContent());
}

} // namespace

// The student list as openpyxl and xlwt write it: Chinese titles, a blank row, numbers,
// dates. Both readers must give the same texts.
TEST(ReaderFixtures, studentListsFromOpenpyxlAndXlwt)
{
    const struct {
        const char *file;
        QStringList sheets;
        QString firstDate;
    } cases[] = {
        {"openpyxl_students.xlsx", texts({u"说明", u"学生名单", u"隐藏"}),  // the chart sheet is not listed
         QStringLiteral("2024-09-01 00:00:00")},  // openpyxl stores a date-time format
        {"xlwt_students.xls", texts({u"学生名单", u"备用"}), QStringLiteral("2024-09-01")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        WorkbookReader reader;
        const int listIndex = static_cast<int>(c.sheets.indexOf(QStringLiteral("学生名单")));
        const SheetContent sheet = readFixture(QString::fromLatin1(c.file), listIndex, reader);
        EXPECT_EQ(reader.sheetNames(), c.sheets);
        EXPECT_EQ(reader.indexOfSheet(QStringLiteral("学生名单")), listIndex);
        EXPECT_EQ(sheet.name(), QStringLiteral("学生名单"));
        EXPECT_EQ(sheet.columnTitles().mid(0, 6), texts({u"序号", u"姓名", u"性别", u"语文", u"数学", u"入学日期"}));
        EXPECT_EQ(sheet.rowTexts(1, 6), QStringList({"1", "张三", "男", "85.5", "90", c.firstDate}));
        EXPECT_EQ(sheet.rowTexts(2, 5), QStringList({"2", "李四", "女", "0.1", "1E+20"}));
        EXPECT_EQ(sheet.rowTexts(3, 5), QStringList({"3", "王五", "男", "100", "-3.25"}));
        EXPECT_EQ(sheet.rowTexts(4, 6), QStringList(6));  // the blank row
        EXPECT_EQ(sheet.rowTexts(5, 2), QStringList({"5", "赵六"}));
        EXPECT_EQ(sheet.rowCount(), 6);

        EXPECT_EQ(sheet.cell(1, 0).type, CellType::Number);
        EXPECT_EQ(sheet.cell(1, 0).number, 1);
        EXPECT_EQ(sheet.cell(2, 4).number, 1e20);
        EXPECT_EQ(sheet.cell(1, 5).type, CellType::Date);
        EXPECT_EQ(sheet.cell(1, 5).number, 45536);
        EXPECT_EQ(sheet.cell(1, 1).type, CellType::Text);
        EXPECT_TRUE(sheet.cell(4, 0).isBlank());
    }
}

TEST(ReaderFixtures, openpyxlSpecifics)
{
    WorkbookReader reader;
    const SheetContent sheet = readFixture(QStringLiteral("openpyxl_students.xlsx"), 1, reader);
    // A title keeps its blanks; booleans; a formula openpyxl saved without a result is known
    // to be uncalculated, with no text.
    EXPECT_EQ(sheet.columnTitles().value(8), QStringLiteral(" 备注"));
    EXPECT_EQ(sheet.text(1, 6), QStringLiteral("TRUE"));
    EXPECT_EQ(sheet.cell(1, 6).type, CellType::Boolean);
    EXPECT_EQ(sheet.text(2, 6), QStringLiteral("FALSE"));
    EXPECT_EQ(sheet.cell(1, 7).type, CellType::Uncalculated);
    EXPECT_EQ(sheet.text(1, 7), QString());
    EXPECT_EQ(sheet.text(2, 5), QStringLiteral("2024-09-02 08:30:00"));
    EXPECT_EQ(sheet.text(5, 8), QStringLiteral("空行之后"));
    EXPECT_EQ(reader.format(), FileFormat::Xlsx);
}

// Prefixed tags, an absolute relationship target, tab order unlike the part names, rows and
// cells without references, rich and phonetic strings, escapes, every cell type, 1904 dates.
TEST(ReaderFixtures, handmadePackageVariants)
{
    WorkbookReader reader;
    const SheetContent first = readFixture(QStringLiteral("handmade_variants.xlsx"), 0, reader);
    EXPECT_EQ(reader.sheetNames(), texts({u"成绩", u"名单"}));
    EXPECT_EQ(first.rowTexts(0), QStringList({"姓名", "0.3"}));
    EXPECT_EQ(first.rowTexts(1), QStringList({"", "1E+20"}));

    const std::optional<SheetContent> list = reader.readSheet(QStringLiteral("名单"));
    ASSERT_TRUE(list.has_value()) << reader.errorString().toStdString();
    const SheetContent &s = *list;
    EXPECT_EQ(s.columnTitles(), texts({u"姓名", u"语文", u"日期", u"备注"}));
    EXPECT_EQ(s.rowTexts(1, 4), QStringList({"张三", "100", "1904-01-01", "张三!"}));
    EXPECT_EQ(s.rowTexts(2, 4), QStringList(4));  // row 3 is absent
    EXPECT_EQ(s.rowTexts(3, 4), QStringList({" 李 四 ", "", "2027-09-02 12:00:00", "第一行\r第二行_x"}));
    EXPECT_EQ(s.rowTexts(4, 5), QStringList({"TRUE", "#DIV/0!", "2027-09-02", "", "12:00:00"}));
    EXPECT_EQ(s.rowTexts(5, 3), QStringList({"2024-09-01", "", "85.3333333333333"}));

    EXPECT_EQ(s.cell(4, 1).type, CellType::Error);
    EXPECT_TRUE(s.cell(4, 3).isBlank());  // styled, no value
    EXPECT_EQ(s.cell(5, 1).type, CellType::Uncalculated);  // formula without a saved result
    // Dates are reported in the 1900 system whatever the file uses.
    EXPECT_EQ(s.cell(1, 2).number, 1462);
    EXPECT_EQ(s.cell(5, 0).type, CellType::Date);
    EXPECT_EQ(s.cell(5, 0).number, 45536);
}

TEST(ReaderFixtures, gbkCsvFromChineseExcel)
{
    WorkbookReader reader;
    const SheetContent sheet = readFixture(QStringLiteral("gbk_students.csv"), 0, reader);
    EXPECT_EQ(reader.format(), FileFormat::Csv);
    EXPECT_EQ(reader.encoding(), QStringLiteral("GB18030"));
    EXPECT_EQ(reader.sheetNames(), QStringList({"gbk_students"}));
    EXPECT_EQ(sheet.columnTitles(), texts({u"序号", u"姓名", u"性别", u"语文", u"备注"}));
    EXPECT_EQ(sheet.rowTexts(1), QStringList({"1", "张三", "男", "85.5", "喜欢读书，爱运动"}));
    EXPECT_EQ(sheet.rowTexts(2), QStringList({"2", "李四", "女", "90", "他说\"你好\""}));
    EXPECT_EQ(sheet.rowTexts(3), QStringList(5));
    // CSV keeps the text as written; the type still says it is a number.
    EXPECT_EQ(sheet.text(4, 3), QStringLiteral("007"));
    EXPECT_EQ(sheet.cell(4, 3).type, CellType::Number);
    EXPECT_EQ(sheet.cell(4, 3).number, 7);
    EXPECT_EQ(sheet.rowCount(), 5);
}
