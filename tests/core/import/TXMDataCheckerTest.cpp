// The checks before a task is made: one record at a time and the whole table's lines; and
// the abnormal-mark setting's cordons.

#include "ImportTestSupport.h"
#include "import/TXMDataChecker.h"

#include <limits>

using namespace fb;
using fb::test::q;
using fb::test::SmallTask;

namespace {

// The texts of one record and the verdict expected on it. The same fields serve both layouts, with
// and without an imported 预设标识 column.
struct RecordCase {
    const char *what;
    bool bwkColumn;
    const char16_t *bwk;       // written first (nullptr: left as the table makes it)
    const char16_t *wantBan;
    const char16_t *yuwen;
    const char16_t *shuxue;
    // Each failing field adds a blank and its label, in the order marker, class, marks, so the
    // string starts with a blank: " 预设标识 语文成绩".
    const char16_t *errorString;  // empty when the record passes
};

} // namespace

// With 8 classes a preset class must be a whole number from 1 to 8, or empty. With a marker column
// the two are judged as a pair: 限定 without a class and a class without a marker are both put down
// to the class. An unknown marker is reported alone, even next to a sound class 2.
TEST(TXMRecordChecker, judgesOneRecord)
{
    const RecordCase cases[] = {
        // Without a 预设标识 column: only the class number counts.
        {"class 0", false, nullptr, u"0", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 1.5", false, nullptr, u"1.5", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class in words", false, nullptr, u"三", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 9 of 8", false, nullptr, u"9", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"class 1", false, nullptr, u"1", u"", u"", u""},
        {"class 8 of 8", false, nullptr, u"8", u"", u"", u""},
        {"no class", false, nullptr, u"", u"", u"", u""},
        // With a 预设标识 column: marker and class together.
        {"限定 without class", true, u"限定", u"", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"both empty", true, u"", u"", u"", u"", u""},
        {"优先 2", true, u"优先", u"2", u"", u"", u""},
        {"class without marker", true, u"", u"2", u"", u"", u" 预设班级(注意不要大于所设定的分班数)"},
        {"限定 with a trailing blank", true, u"限定 ", u"2", u"", u"", u" 预设标识"},
        {"a word that is no marker", true, u"必须", u"2", u"缺考", u"", u" 预设标识 语文成绩"},
        // Marks: empty or a number.
        {"two words for marks", false, nullptr, u"", u"缺考", u"作弊", u" 语文成绩 数学成绩"},
        {"marks", false, nullptr, u"", u"85.5", u" 90 ", u""},
        {"a mark beyond any scale", false, nullptr, u"", u"1e12", u"", u" 语文成绩"},
        // A group separator would turn 1,234 into a mark of 1234.
        {"marks with group separators", false, nullptr, u"", u"1,234", u"12,345.5", u" 语文成绩 数学成绩"},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.what);
        SmallTask t(/*wantBanColumn=*/true, c.bwkColumn);
        const int r = t.table.appendRecord();
        // Without the column the table derives the marker from the class, so nothing is written
        // here. With it, the marker is data of its own and must be given, even when empty.
        if (c.bwk) {
            ASSERT_TRUE(t.table.setText(r, t.column(u"预设标识"), q(c.bwk)));
        }
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), q(c.wantBan)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"语文"), q(c.yuwen)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"数学"), q(c.shuxue)));
        // The record checker takes no record number; it reads the record the table currently
        // stands on.
        t.table.goToRecord(r);
        const TXMRecordChecker checker(8, t.table);
        EXPECT_EQ(checker.OK(), q(c.errorString).isEmpty());
        EXPECT_EQ(checker.ErrorString(), q(c.errorString));
    }
}

// A preset class typed into a list that had none is judged like an imported one.
TEST(TXMRecordChecker, judgesAPresetClassTypedIntoANotImportedColumn)
{
    SmallTask t;  // neither preset column imported
    const int r = t.table.appendRecord();
    // 12 is beyond the 8 classes passed to the checker, so the typed value has to fail.
    ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), QStringLiteral("12")));
    t.table.goToRecord(r);
    EXPECT_FALSE(TXMRecordChecker(8, t.table).OK());
}

// Records 3, 4 and 5 fail for different reasons: marker with mark, class, and both marks. Records
// 1 and 2 are sound and must leave no line.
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
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设标识"), q(row.bwk)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"预设班级"), q(row.wantBan)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"语文"), q(row.yuwen)));
        ASSERT_TRUE(t.table.setText(r, t.column(u"数学"), q(row.shuxue)));
    }
    const TXMDataChecker checker(8, t.table);
    EXPECT_FALSE(checker.Ok());
    // A line is the record's number counted from 1, a colon and the record's ErrorString, whose
    // leading blank makes the gap after the colon.
    EXPECT_EQ(checker.ErrorText(), QStringList({q(u"第3条: 预设标识 语文成绩"),
                                                q(u"第4条: 预设班级(注意不要大于所设定的分班数)"),
                                                q(u"第5条: 语文成绩 数学成绩")}));
    // Records keeps the sound records as well, while ErrorRecords holds just the three that
    // failed.
    EXPECT_EQ(checker.Records().size(), 5u);
    ASSERT_EQ(checker.ErrorRecords().size(), 3u);
    // One bad record is enough to turn these off: record 3 with its unknown marker, record 4 with
    // class 9.
    EXPECT_FALSE(checker.BWKAllOK());
    EXPECT_FALSE(checker.WantBanAllOK());
}

// The table holds one record, so a minimum of 5 is missed. With class 9 the minimum is missed just
// the same, but only the class line appears: the count is reported once the presets are sound.
TEST(TXMDataChecker, countsStudentsOnlyWhenPresetsAreSound)
{
    const struct {
        const char *what;
        const char16_t *wantBan;
        // The least number of students expected; 0 asks for no minimum.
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
        ASSERT_TRUE(t.table.setText(t.table.appendRecord(), t.column(u"预设班级"), q(c.wantBan)));
        const TXMDataChecker checker(8, t.table, c.atLeast);
        EXPECT_EQ(checker.Ok(), c.lines.isEmpty());
        EXPECT_EQ(checker.ErrorText(), c.lines);
    }
}

// The low cordon must lie between 0 and 1 and the high one above 1, with 0 and 1 themselves
// refused. NaN compares false with everything and is refused on both sides. When both are wrong,
// the high message comes first and a newline separates the two.
TEST(TMarkWarningSetting, validatesCordons)
{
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
        // Both warnings are switched off here, so the cordons are checked whether or not they are
        // in use.
        const Status s = TMarkWarningSetting(false, c.low, false, c.high).validate();
        EXPECT_EQ(s.isOk(), q(c.message).isEmpty());
        EXPECT_EQ(s.message(), q(c.message));
    }
}
