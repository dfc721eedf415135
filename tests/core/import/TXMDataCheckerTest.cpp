// The checks before a task is made: one record at a time and the whole table's lines; and
// the abnormal-mark setting's cordons.

#include "ImportTestSupport.h"
#include "import/TXMDataChecker.h"

#include <limits>

using namespace fb;
using fb::test::q;
using fb::test::SmallTask;

namespace {

// One row holds the texts put into a record and the exact error string they must give. In the rows
// below, bwk is nullptr where the table has no 预设标识 column. An empty bwk is different: it is
// written, as an empty marker.
struct RecordCase {
    const char *what;
    const char16_t *name;
    bool bwkColumn;
    const char16_t *bwk;       // written first (nullptr: left as the table makes it)
    const char16_t *wantBan;
    const char16_t *yuwen;
    const char16_t *shuxue;
    const char16_t *errorString;  // empty when the record passes
};

} // namespace

// The expected texts fix the layout of an error string: each complaint starts with a blank, and
// they follow one another as name, then marker or class, then marks. The row without a name and
// with class 9 shows the first two joined, the row with 必须 and 缺考 a marker followed by a mark.
TEST(TXMRecordChecker, judgesOneRecord)
{
    const RecordCase cases[] = {
        // Without a 预设标识 column: only the class number counts.
        {"class 0", u"张三", false, nullptr, u"0", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 1.5", u"张三", false, nullptr, u"1.5", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class in words", u"张三", false, nullptr, u"三", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 9 of 8", u"张三", false, nullptr, u"9", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 1", u"张三", false, nullptr, u"1", u"", u"", u""},
        {"class 8 of 8", u"张三", false, nullptr, u"8", u"", u"", u""},
        {"no class", u"张三", false, nullptr, u"", u"", u"", u""},
        // With a 预设标识 column: marker and class together.
        {"限定 without class", u"张三", true, u"限定", u"", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"both empty", u"张三", true, u"", u"", u"", u"", u""},
        {"优先 2", u"张三", true, u"优先", u"2", u"", u"", u""},
        {"class without marker", u"张三", true, u"", u"2", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"限定 with a trailing blank", u"张三", true, u"限定 ", u"2", u"", u"", u" 预设标识"},
        {"a word that is no marker", u"张三", true, u"必须", u"2", u"缺考", u"", u" 预设标识 语文成绩(“缺考”不是数字)"},
        // Marks: empty or a number.
        {"two words for marks", u"张三", false, nullptr, u"", u"缺考", u"作弊", u" 语文成绩(“缺考”不是数字) 数学成绩(“作弊”不是数字)"},
        {"marks", u"张三", false, nullptr, u"", u"85.5", u" 90 ", u""},
        {"a mark beyond any scale", u"张三", false, nullptr, u"", u"1e12", u"", u" 语文成绩(“1e12”超出分数的范围)"},
        // A group separator would turn 1,234 into a mark of 1234.
        {"marks with group separators", u"张三", false, nullptr, u"", u"1,234", u"12,345.5",
         u" 语文成绩(“1,234”含千位分隔符) 数学成绩(“12,345.5”含千位分隔符)"},
        // Each refused mark says why.
        {"a percentage and a date", u"张三", false, nullptr, u"", u"84%", u"2024-09-01",
         u" 语文成绩(“84%”是百分数) 数学成绩(“2024-09-01”是日期)"},
        {"a formula's error value", u"张三", false, nullptr, u"", u"#N/A", u"", u" 语文成绩(“#N/A”是公式的错误值)"},
        {"a long word, cut", u"张三", false, nullptr, u"", u"这一格写的是一段很长很长的说明文字而不是分数", u"",
         u" 语文成绩(“这一格写的是一段很长很长的说明文字而不是…”不是数字)"},
        // A student without a name cannot be told apart in the class lists.
        {"no name", u"", false, nullptr, u"", u"80", u"", u" 姓名(不能为空)"},
        {"a name of blanks", u"  ", false, nullptr, u"", u"80", u"", u" 姓名(不能为空)"},
        {"no name and class 9", u"", false, nullptr, u"9", u"", u"", u" 姓名(不能为空) 预设班级(注意不要大于所设定的分班数)"},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for each case, since the columns differ between cases and no earlier
        // record may be judged by mistake.
        SmallTask t(/*wantBanColumn=*/true, c.bwkColumn);
        const int r = t.table.appendRecord();
        ASSERT_TRUE(t.table.setText(r, t.column(u"姓名"), q(c.name)));
        // nullptr skips the write, because the tables of those rows are made without the 预设标识
        // column.
        if (c.bwk) {
            ASSERT_TRUE(t.table.setText(r, t.column(u"预设标识"), q(c.bwk)));
        }
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), q(c.wantBan)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"语文"), q(c.yuwen)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"数学"), q(c.shuxue)));
        // The checker is given no record number: it judges the record the table stands on, so the
        // move has to come before it is constructed.
        t.table.goToRecord(r);
        const TXMRecordChecker checker(8, t.table);
        // The flag and the text are compared apart, so a record refused without a reason fails
        // here just as one passed with a reason does.
        EXPECT_EQ(checker.OK(), q(c.errorString).isEmpty());
        EXPECT_EQ(checker.ErrorString(), q(c.errorString));
    }
}

// A preset class typed into a list that had none is judged like an imported one.
TEST(TXMRecordChecker, judgesAPresetClassTypedIntoANotImportedColumn)
{
    SmallTask t;  // neither preset column imported
    const int r = t.table.appendRecord();
    // The column can be found and written although it was not imported. 12 is a number but lies
    // above the 8 classes given to the checker, so the record must fail.
    ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), QStringLiteral("12")));
    t.table.goToRecord(r);
    EXPECT_FALSE(TXMRecordChecker(8, t.table).OK());
}

// Here the checker walks the table by itself, so no goToRecord is needed. Five records go in, of
// which the first two are good and the last three fail.
TEST(TXMDataChecker, listsEveryFailingRecord)
{
    SmallTask t(/*wantBanColumn=*/true, /*bwkColumn=*/true);
    const struct {
        const char16_t *bwk, *wantBan, *yuwen, *shuxue;
    } rows[] = {
        {u"", u"", u"80", u"70"},
        {u"优先", u"2", u"90", u"95"},
        {u"必须", u"2", u"缺考", u"60"},
        {u"限定", u"9", u"70", u"88"},
        {u"", u"", u"缺考", u"作弊"},
    };
    for (const auto &row : rows) {
        const int r = t.table.appendRecord();
        // Every record gets a name, as an empty one would add 姓名(不能为空) to its line.
        ASSERT_TRUE(t.table.setText(r, t.column(u"姓名"), QStringLiteral("学生%1").arg(r + 1)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设标识"), q(row.bwk)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), q(row.wantBan)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"语文"), q(row.yuwen)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"数学"), q(row.shuxue)));
    }
    const TXMDataChecker checker(8, t.table);
    EXPECT_FALSE(checker.Ok());
    // Records are numbered from 1 and good ones get no line, so the list starts at 第3条. After the
    // number and colon comes the text a single record's check gives.
    EXPECT_EQ(checker.ErrorText(), QStringList({q(u"第3条: 预设标识 语文成绩(“缺考”不是数字)"),
                                                q(u"第4条: 预设班级(注意不要大于所设定的分班数)"),
                                                q(u"第5条: 语文成绩(“缺考”不是数字) 数学成绩(“作弊”不是数字)")}));
    // Records holds the good records too, hence 5, while ErrorRecords holds just the 3 that
    // failed.
    EXPECT_EQ(checker.Records().size(), 5u);
    ASSERT_EQ(checker.ErrorRecords().size(), 3u);
    // Record 3 has a word that is no marker and record 4 asks for class 9 of 8, so both flags for
    // the whole table must fall.
    EXPECT_FALSE(checker.BWKAllOK());
    EXPECT_FALSE(checker.WantBanAllOK());
}

// The table holds one student throughout. With a minimum of 0 nothing is said; with 5 the count
// line appears, as 1 is below 5; with class 9 the same shortage goes unmentioned and the record's
// own line stands alone.
TEST(TXMDataChecker, countsStudentsOnlyWhenPresetsAreSound)
{
    const struct {
        const char *what;
        const char16_t *wantBan;
        int atLeast;
        QStringList lines;
    } cases[] = {
        {"no minimum", u"1", 0, {}},
        {"too few", u"1", 5, {q(u"学生人数可能过少！")}},
        {"a bad class hides the count", u"9", 5, {q(u"第1条: 预设班级(注意不要大于所设定的分班数)")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SmallTask t(/*wantBanColumn=*/true);
        const int r = t.table.appendRecord();
        ASSERT_TRUE(t.table.setText(r, t.column(u"姓名"), QStringLiteral("张三")));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), q(c.wantBan)));
        const TXMDataChecker checker(8, t.table, c.atLeast);
        // Too few students also makes Ok false, although no single record is at fault.
        EXPECT_EQ(checker.Ok(), c.lines.isEmpty());
        EXPECT_EQ(checker.ErrorText(), c.lines);
    }
}

// The rows pin the bounds as excluded: 1.0 is refused for both cordons and 0.0 for the low one,
// while 0.6 and 1.4 pass. When both are wrong, the message on the high cordon comes first and a
// line break parts the two.
TEST(TMarkWarningSetting, validatesCordons)
{
    // NaN compares false with everything, so a check that only asks whether a value is too small
    // or too large would let it through. The last row demands that it is refused on both sides.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double low, high;
        const char16_t *message;
    } cases[] = {
        {0.6, 1.4, u""},
        {0.6, 1.0, u"过高警戒阀值填写有误！"},
        {1.0, 1.4, u"过低警戒阀值填写有误！"},
        {0.0, 1.4, u"过低警戒阀值填写有误！"},
        {0.0, 1.0, u"过高警戒阀值填写有误！\n过低警戒阀值填写有误！"},
        {nan, nan, u"过高警戒阀值填写有误！\n过低警戒阀值填写有误！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.low).arg(c.high).toStdString());
        // Both switches are false, yet the cordons are still judged.
        const Status s = TMarkWarningSetting(false, c.low, false, c.high).validate();
        EXPECT_EQ(s.isOk(), q(c.message).isEmpty());
        EXPECT_EQ(s.message(), q(c.message));
    }
}
