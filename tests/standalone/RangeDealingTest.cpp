// Fast/slow classes and boarders apart.

#include "FbqsTestSupport.h"
#include "logic/Messages.h"
#include "logic/RangeDealing.h"

namespace fbqs {
namespace {

// Fixture for dealing into a range of classes: each total is stored as the single mark in 语文, and
// all students start in class 0, so a 0 afterwards means that a student was not dealt.
class RangeDealing : public test::DataDirTest {
protected:
    // Students "1".."totals.size()" with these totals (through 语文) and boarding flags.
    void fillTotals(const QList<int> &totals, const QStringList &boarding = {})
    {
        create({false, true, {"语文"}});
        QList<QStringList> rows;
        // Students beyond the end of the boarding list count as 否, so tests that do not care about
        // boarding can leave the list out.
        for (qsizetype i = 0; i < totals.size(); ++i)
            rows << QStringList{QString::number(i + 1), QStringLiteral("生"), QStringLiteral("男"), QStringLiteral("0"),
                                boarding.value(i, QStringLiteral("否")), QString::number(totals[i])};
        fill(rows);
    }

    QStringList numbers(int count)
    {
        QStringList result;
        for (int i = 1; i <= count; ++i)
            result << QString::number(i);
        return result;
    }
};

TEST_F(RangeDealing, TenAboveTheMinimumInThreeFastClasses)
{
    fillTotals({100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 50, 40});
    // Ten totals lie above 60 and are dealt 1, 2, 3, 3, 2, 1, 1, 2, 3, 3. The students with 50 and
    // 40 keep class 0 until slow classes are dealt.
    const Result<ClassRange> fast = dealFastClasses(m_dir, QStringLiteral("60"), QStringLiteral("3"));
    ASSERT_TRUE(fast.ok()) << fast.message().toStdString();
    EXPECT_EQ(fastMessage(*fast.value), QStringLiteral("1 至3班为快班。"));
    EXPECT_EQ(classesOf(numbers(12)), QList<int>({1, 2, 3, 3, 2, 1, 1, 2, 3, 3, 0, 0}));
}

TEST_F(RangeDealing, TotalEqualToTheMinimumIsSlow)
{
    fillTotals({90, 80, 70, 60, 50, 40, 30});
    // Only 90 and 80 are above the minimum. The student with exactly 70 belongs to the slow group,
    // so no one is left out or dealt twice.
    ASSERT_TRUE(dealFastClasses(m_dir, QStringLiteral("70"), QStringLiteral("2")).ok());
    // The arguments are the minimum, the number of fast classes and the number of slow ones. Two
    // fast classes make the slow range start at 3 and end at 5, and the five slow students get 3,
    // 4, 5, 5, 4.
    const Result<ClassRange> slow =
        dealSlowClasses(m_dir, QStringLiteral("70"), QStringLiteral("2"), QStringLiteral("3"));
    ASSERT_TRUE(slow.ok()) << slow.message().toStdString();
    EXPECT_EQ(slowMessage(*slow.value), QStringLiteral("3 至5班为慢班。"));
    EXPECT_EQ(classesOf(numbers(7)), QList<int>({1, 2, 3, 4, 5, 5, 4}));
}

TEST_F(RangeDealing, SlowClassesAfterThreeFastOnesAreFourToSix)
{
    fillTotals({9, 8, 7, 6, 5, 4});
    // No fast classes were dealt before this; the range follows from the typed count of 3 alone. A
    // minimum of 100 puts all six students in the slow group.
    const Result<ClassRange> slow =
        dealSlowClasses(m_dir, QStringLiteral("100"), QStringLiteral("3"), QStringLiteral("3"));
    ASSERT_TRUE(slow.ok());
    EXPECT_EQ(slowMessage(*slow.value), QStringLiteral("4 至6班为慢班。"));
}

TEST_F(RangeDealing, BoardersThenDayStudents)
{
    // The last flag has a leading blank and must still count as boarding: student 5 ends up in
    // class 2 with the boarders.
    fillTotals({90, 80, 70, 60, 50}, {"是", "否", "是", "否", " 是"});
    const Result<ClassRange> boarders = dealBoarderClasses(m_dir, QStringLiteral("2"));
    ASSERT_TRUE(boarders.ok());
    EXPECT_EQ(boarderMessage(*boarders.value), QStringLiteral("1 至2班为住宿生。"));
    // Takes the number of boarder classes first, then that of day classes, so the only day class
    // is 2 + 1 = 3. Boarders 1, 3, 5 keep their 1, 2, 2 from the step before.
    const Result<ClassRange> day = dealDayClasses(m_dir, QStringLiteral("2"), QStringLiteral("1"));
    ASSERT_TRUE(day.ok());
    EXPECT_EQ(dayMessage(*day.value), QStringLiteral("3 至3班为非住宿生。"));
    EXPECT_EQ(classesOf(numbers(5)), QList<int>({1, 3, 2, 3, 2}));
}

TEST_F(RangeDealing, NoBoardersStillReportsTheirClasses)
{
    fillTotals({90, 80});
    // An empty group is not an error: the range is still reported from the typed count, and
    // nobody's class changes.
    const Result<ClassRange> boarders = dealBoarderClasses(m_dir, QStringLiteral("3"));
    ASSERT_TRUE(boarders.ok());
    EXPECT_EQ(boarderMessage(*boarders.value), QStringLiteral("1 至3班为住宿生。"));
    EXPECT_EQ(classesOf(numbers(2)), QList<int>({0, 0}));
}

struct Refusal {
    const char *minimum;
    const char *fast;
    const QString *message;
};

// Both students have totals above 60, so an entry that slipped through the checks would change
// their class from 0 and be noticed.
class FastRefusal : public RangeDealing, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FastRefusal, ChangesNothing)
{
    fillTotals({90, 80});
    const Result<ClassRange> fast =
        dealFastClasses(m_dir, QString::fromUtf8(GetParam().minimum), QString::fromUtf8(GetParam().fast));
    EXPECT_EQ(fast.message(), *GetParam().message);
    EXPECT_EQ(classesOf(numbers(2)), QList<int>({0, 0}));
}

// An empty minimum gets the same message as text that is not a number, while an empty class count
// has a prompt of its own.
INSTANTIATE_TEST_SUITE_P(Inputs, FastRefusal,
                         ::testing::Values(Refusal{"", "3", &msg::kDigitsOnly}, Refusal{"六十", "3", &msg::kDigitsOnly},
                                           Refusal{"60", "", &msg::kAskFastCount},
                                           Refusal{"60", "x", &msg::kDigitsOnly},
                                           Refusal{"60", "0", &msg::kCountBelowOne}));

TEST_F(RangeDealing, DayStudentsNeedANumber)
{
    fillTotals({90});
    // An empty day count is refused as not a number, whereas an empty slow count asks for the
    // number of classes.
    EXPECT_EQ(dealDayClasses(m_dir, QStringLiteral("2"), QString()).message(), msg::kDigitsOnly);
    EXPECT_EQ(dealSlowClasses(m_dir, QStringLiteral("1"), QStringLiteral("2"), QString()).message(),
              msg::kAskClassCount);
}

} // namespace
} // namespace fbqs
