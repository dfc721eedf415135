// The import table on a hand-made task: reading a sheet, mark statistics and grading, edits
// that keep the statistics current, and the record accessors the students are read through.

#include "ImportTestSupport.h"
#include "workbook/SheetContent.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::q;
using fb::test::SmallTask;

namespace {

// Builds a sheet from literal rows, the first inner list being row 0.
workbook::SheetContent sheetOf(std::initializer_list<std::initializer_list<const char16_t *>> rows)
{
    workbook::SheetContent sheet(QStringLiteral("Sheet1"));
    int r = 0;
    for (const auto &row : rows) {
        int c = 0;
        for (const char16_t *text : row) {
            // A null or empty text leaves the cell unset, which is how an empty cell of a sheet
            // looks to the import.
            if (text && *text)
                sheet.setCell(r, c, workbook::Cell::fromText(q(text)));
            // Counts skipped cells too, otherwise the texts after an empty cell would slide to the
            // left.
            ++c;
        }
        ++r;
    }
    return sheet;
}

} // namespace

// The preset and reading columns are present although this task imports neither preset column, so
// they can still be filled in by hand.
TEST(TXMTable, columnsFollowTheFieldsWithoutTheSettledClass)
{
    SmallTask t;
    QStringList names;
    for (int c = 0; c < t.table.columnCount(); ++c)
        names << t.table.columnName(c);
    EXPECT_EQ(names, QStringList({q(u"序号"), q(u"考号"), q(u"姓名"), q(u"预设标识"), q(u"预设班级"), q(u"读音"),
                                  q(u"性别"), q(u"语文"), q(u"数学")}));
    // The index counts mark subjects only, from 0: 语文 is 0 and 数学 is 1. A column that is no mark
    // subject gives -1.
    EXPECT_EQ(t.table.columnMSubjectIndex(t.column(u"数学")), 1);
    EXPECT_EQ(t.table.columnMSubjectIndex(t.column(u"性别")), -1);
    // Sheet columns are counted from 1 here: 姓名 is the second column of the sheets below. The map
    // keeps the sheet's own titles (语文成绩), while the table's columns carry the field names (语文).
    EXPECT_EQ(t.table.XMap().Xingming_XLSCol(), 2);
    EXPECT_EQ(t.table.XMap().MSubjectDKColumns(), QStringList({q(u"语文成绩"), q(u"数学成绩")}));
}

// A row counts as blank when its mapped cells are empty. The third data row has text only under
// "ignored", which belongs to no field, so reading stops there and 赵六 below it is not imported: 2
// records.
TEST(TXMTable, importsRowsUpToTheFirstBlankRow)
{
    SmallTask t(/*wantBanColumn=*/true);
    const workbook::SheetContent sheet = sheetOf({
        {u"考号", u"姓名", u"性别", u"语文成绩", u"数学成绩", u"预设班级", u"ignored"},
        {u"001", u" 张三\t", u"男", u"80", u"70", u"3", u"x"},
        {u"002", u"李四", u"女", u"  ", u"95", u"", u"x"},
        {u"", u"", u"", u"", u"", u"", u"only an ignored column"},
        {u"004", u"赵六", u"女", u"70", u"88", u"1", u"x"},
    });
    Result<int> n = t.table.ImportFromSheet(sheet, QStringLiteral("/tmp/名单.xlsx"), NullProgress::instance(), CancelToken());
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(n.value(), 2);
    ASSERT_EQ(t.table.recordCount(), 2);

    // The ...AsString accessors read the current record, so each group of checks first moves to
    // its record.
    t.table.goToRecord(0);
    EXPECT_EQ(t.table.SN1(), 1);
    EXPECT_EQ(t.table.XingmingAsString(), q(u"张三"));  // trimmed of blanks and a tab
    EXPECT_EQ(t.table.NoteAsString(0), q(u"001"));
    EXPECT_EQ(t.table.DivisionItemAsString(0), q(u"男"));
    EXPECT_EQ(t.table.MSubjectDKMarkAsString(0), q(u"80"));
    EXPECT_EQ(t.table.WantBanAsString(), q(u"3"));
    EXPECT_EQ(t.table.BWKAsString(), q(u"限定"));  // no 预设标识 column: a preset class is forced

    t.table.goToRecord(1);
    EXPECT_EQ(t.table.SN1AsString(), q(u"2"));
    EXPECT_EQ(t.table.MSubjectDKMarkAsString(0), QString());  // a cell of blanks is empty
    // 李四 has no preset class, so no marker is derived either.
    EXPECT_EQ(t.table.BWKAsString(), QString());
}

// The import compares the titles with those the fields were mapped from, because a changed title
// may mean that the columns now hold something else. The message gives the file name without its
// folder and counts columns from 1, so the fourth is 语文成绩.
TEST(TXMTable, refusesASheetWhoseTitlesChanged)
{
    SmallTask t;
    const workbook::SheetContent sheet = sheetOf({
        {u"考号", u"姓名", u"性别", u"语文", u"数学成绩"},
        {u"001", u"张三", u"男", u"80", u"70"},
    });
    Result<int> n = t.table.ImportFromSheet(sheet, QStringLiteral("/data/名单.xlsx"), NullProgress::instance(), CancelToken());
    ASSERT_FALSE(n);
    EXPECT_EQ(n.message(), q(u"“名单.xlsx”的工作表“Sheet1”第4列的标题已由“语文成绩”变为“语文”，请重新选择工作表"));
    EXPECT_EQ(t.table.recordCount(), 0);
}

TEST(TXMTable, cancelledImportKeepsNoRecords)
{
    SmallTask t;
    const workbook::SheetContent sheet = sheetOf({
        {u"考号", u"姓名", u"性别", u"语文成绩", u"数学成绩"},
        {u"001", u"张三", u"男", u"80", u"70"},
        {u"002", u"李四", u"女", u"90", u"60"},
    });
    // Cancels once the first row is in.
    struct CancelAfterFirst : ProgressSink {
        CancelToken *token;
        void begin(const QString &, int) override {}
        // Cancels from within the import, so the request arrives with one row read and one still
        // to come.
        void advance(int completed) override { if (completed == 1) token->cancel(); }
    };
    CancelToken cancel;
    CancelAfterFirst sink;
    sink.token = &cancel;
    Result<int> n = t.table.ImportFromSheet(sheet, QStringLiteral("a.xlsx"), sink, cancel);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.message(), q(u"导入已取消"));
    // The row that was already read is dropped too: a cancelled import must not leave half a list
    // behind.
    EXPECT_EQ(t.table.recordCount(), 0);
}

TEST(TXMTable, statisticsAndGrades)
{
    SmallTask t;
    // Adds one record per text, filling in the 语文 mark: two numbers, a word and an empty cell.
    t.addYuwen({u"90", u"85.5", u"优秀", u""});
    t.table.导入后初步统计分值();
    const TXMTableMSubject &s = t.table.MSubjecs()[0];
    // Only the numbers enter the figures: 90 + 85.5 = 175.5, and 175.5 / 2 = 87.75. The word is
    // graded as an error, while an empty mark is in order.
    EXPECT_EQ(s.ValidCount, 2);
    EXPECT_DOUBLE_EQ(s.SUM, 175.5);
    EXPECT_DOUBLE_EQ(s.AVG, 87.75);
    const TXMFieldCRET expected[] = {rkOK, rkOK, rkError, rkOK};
    for (int r = 0; r < 4; ++r) {
        t.table.goToRecord(r);
        // Two ways to the same grade: CheckMSubjectDK takes a subject index and uses the current
        // record, gradeCell takes record and column directly.
        EXPECT_EQ(t.table.CheckMSubjectDK(0), expected[r]) << r;
        EXPECT_EQ(t.table.gradeCell(r, t.column(u"语文")), expected[r]) << r;
    }
    // A column without a single mark has figures of 0 and grades nothing a warning.
    EXPECT_EQ(t.table.MSubjecs()[1].ValidCount, 0);
    EXPECT_EQ(t.table.MSubjecs()[1].AVG, 0.0);
    EXPECT_EQ(t.table.gradeCell(0, t.column(u"姓名")), rkOK);
}

TEST(TXMTable, gradesAgainstTheLinesOfTheWarningsThatAreOn)
{
    // Marks 140, 60 and 100: average 100; cordons 0.6 and 1.4 put the lines exactly at 60
    // and 140, and a mark on a line is out of range.
    const struct {
        bool low;
        bool high;
        // Expected grades in the order of the marks 140, 60, 100.
        TXMFieldCRET grades[3];
    } cases[] = {
        {true, true, {rkWarning, rkWarning, rkOK}},
        {false, true, {rkWarning, rkOK, rkOK}},
        {true, false, {rkOK, rkWarning, rkOK}},
        {false, false, {rkOK, rkOK, rkOK}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("low %1 high %2").arg(c.low).arg(c.high).toStdString());
        SmallTask t;
        // Set before the statistics are taken, as LowLine and HighLine are worked out from these
        // cordons and the average.
        t.warning = TMarkWarningSetting(c.low, 0.6, c.high, 1.4);
        t.addYuwen({u"140", u"60", u"100"});
        t.table.导入后初步统计分值();
        // The lines are there even when a warning is off; the switches decide only whether a mark
        // beyond them is graded a warning.
        EXPECT_EQ(t.table.MSubjecs()[0].LowLine, 60.0);
        EXPECT_EQ(t.table.MSubjecs()[0].HighLine, 140.0);
        for (int r = 0; r < 3; ++r) {
            t.table.goToRecord(r);
            EXPECT_EQ(t.table.CheckMSubjectDK(0), c.grades[r]) << r;
        }
    }
}

// The edits build on each other from a sum of 175.5: +80 gives 255.5, 90 to 100 gives 265.5,
// clearing 85.5 leaves 180, the word in an empty cell changes nothing, 100 to a word leaves 80,
// and clearing that leaves 0.
TEST(TXMTable, editsKeepTheStatisticsCurrent)
{
    SmallTask t;
    t.warning = TMarkWarningSetting(true, 0.5, true, 1.5);
    t.addYuwen({u"90", u"85.5", u"优秀", u""});
    t.table.导入后初步统计分值();
    const int col = t.column(u"语文");
    const struct {
        int record;
        const char16_t *text;
        int validCount;
        double sum;
    } edits[] = {
        {2, u"80", 3, 255.5},     // a word becomes a mark
        {0, u"100", 3, 265.5},    // a mark changes
        {1, u"", 2, 180.0},       // a mark is cleared
        {3, u"缺考", 2, 180.0},   // empty to a word: nothing changes
        {0, u"缺考", 1, 80.0},
        {2, u"", 0, 0.0},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.record);
        ASSERT_TRUE(t.table.setText(e.record, col, q(e.text)));
        EXPECT_EQ(t.table.text(e.record, col), q(e.text));
        const TXMTableMSubject &s = t.table.MSubjecs()[0];
        EXPECT_EQ(s.ValidCount, e.validCount);
        EXPECT_DOUBLE_EQ(s.SUM, e.sum);
        // With no valid mark left the average is 0, and both lines fall to 0 with it.
        const double avg = e.validCount ? e.sum / e.validCount : 0.0;
        EXPECT_DOUBLE_EQ(s.AVG, avg);
        // The lines must move with the average, or later grades would be measured against old
        // figures. After the first edit the average is 255.5 / 3, about 85.17, and the low line
        // about 42.58.
        EXPECT_DOUBLE_EQ(s.LowLine, 0.5 * avg);
        EXPECT_DOUBLE_EQ(s.HighLine, 1.5 * avg);
    }
}

// Without an imported marker column the marker follows the class: typing 2 sets 限定, and clearing
// the class clears the marker, even the 优先 set by hand in between. With an imported column an
// edited class leaves the marker alone.
TEST(TXMTable, presetMarkerFollowsAnEditedPresetClassOnlyWhenNotImported)
{
    for (bool bwkImported : {false, true}) {
        SCOPED_TRACE(bwkImported);
        SmallTask t(/*wantBanColumn=*/true, bwkImported);
        const int r = t.table.appendRecord();
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), QStringLiteral("2")));
        EXPECT_EQ(t.table.text(r, t.column(u"预设标识")), bwkImported ? QString() : q(u"限定"));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设标识"), q(u"优先")));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), QString()));
        EXPECT_EQ(t.table.text(r, t.column(u"预设标识")), bwkImported ? q(u"优先") : QString());
    }
}

// 序号 comes from the record's position, so an edit is refused with a message the user can read. A
// record or column out of range is the caller's mistake and throws instead.
TEST(TXMTable, numbersItsRecordsItself)
{
    SmallTask t;
    const int r = t.table.appendRecord();
    const Status refused = t.table.setText(r, t.column(u"序号"), QStringLiteral("7"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), q(u"序号由系统根据行号自动生成，不能修改！"));
    t.table.goToRecord(r);
    EXPECT_EQ(t.table.SN1(), 1);
    // One record exists, so 0 is the only valid number.
    EXPECT_THROW(t.table.goToRecord(1), FbError);
    EXPECT_THROW(t.table.text(0, 99), FbError);
}

TEST(TXMTable, clearLeavesNoColumns)
{
    SmallTask t;
    t.addYuwen({u"90"});
    t.table.clear();
    EXPECT_EQ(t.table.recordCount(), 0);
    EXPECT_EQ(t.table.columnCount(), 0);
    EXPECT_TRUE(t.table.MSubjecs().empty());
    EXPECT_TRUE(t.table.XMap().Columns().isEmpty());
    // clear also drops the columns and the map to the sheet, so a record can no longer be added.
    EXPECT_THROW(t.table.appendRecord(), FbError);
}
