// The dealing operations on in-memory records, against the worked examples of the methods.

#include "logic/Dealing.h"
#include "FbqsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fbqs {
namespace {

// Records numbered 1..genders.size() in the given order; 'M' is a boy, anything else a girl.
QList<StudentRec> records(const std::string &genders)
{
    QList<StudentRec> result;
    for (size_t i = 0; i < genders.size(); ++i) {
        StudentRec rec;
        rec.编号 = QString::number(i + 1);
        rec.性别 = genders[i] == 'M' ? QStringLiteral("男") : QStringLiteral("女");
        rec.是否住宿 = genders[i] == 'M' ? QStringLiteral("是") : QStringLiteral("否");
        // Totals fall from 100 by one per student, so the records start out in total order, which
        // the dealing methods expect.
        rec.scores[kTotalSlot] = float(100 - i);
        result << rec;
    }
    return result;
}

QStringList numbers(const QList<StudentRec> &a)
{
    QStringList result;
    for (const StudentRec &rec : a)
        result << rec.编号;
    return result;
}

// The function type lets a case use one dealing method or a chain such as doubleS. classes and
// order both follow the array as it stands after dealing, so entry i of each describes the same
// student.
struct DealCase {
    const char *name;
    std::string people;  // one letter per student in total order
    int n;
    std::function<void(QList<StudentRec> &, int)> deal;
    QList<int> classes;   // in the resulting array order
    QStringList order;    // resulting order of numbers; empty = unchanged
};

class Dealing : public ::testing::TestWithParam<DealCase> {};

TEST_P(Dealing, GivesTheExpectedClasses)
{
    const DealCase &c = GetParam();
    QList<StudentRec> a = records(c.people);
    // Taken before dealing, because the methods rearrange the list in place.
    const QStringList before = numbers(a);
    c.deal(a, c.n);
    EXPECT_EQ(test::classList(a), c.classes);
    EXPECT_EQ(numbers(a), c.order.isEmpty() ? before : c.order);
}

// Deals into groups first, then splits each group over two classes, 2g - 1 and 2g for group g. The
// sort by class must come before mydoubles so that each group lies together. With eight students
// and two groups, the snake puts 1, 4, 5, 8 in group 1 and 2, 3, 6, 7 in group 2, which then fill
// classes 1, 2 and 3, 4.
void doubleS(QList<StudentRec> &a, int groups)
{
    mysort(a, col::k总分);
    mysnake(a, groups);
    mysort(a, col::k班级);
    mydoubles(a);
}

// In the split by sex, the boys 1, 3, 5, 7 snake forward as 1, 2, 2, 1 and the girls 2, 4, 6 start
// from the last class as 2, 1, 1. This evens out the sizes: 4 and 3.
INSTANTIATE_TEST_SUITE_P(
    Examples, Dealing,
    ::testing::Values(
        DealCase{"SevenStudentsThreeClasses", "MMMMMMM", 3, mysnake, {1, 2, 3, 3, 2, 1, 1}, {}},
        DealCase{"SnakeBackStartsAtTheLastClass", "MMMMMMM", 3, mysnakeback, {3, 2, 1, 1, 2, 3, 3}, {}},
        DealCase{"OneClassTakesEveryone", "MMMM", 1, mysnake, {1, 1, 1, 1}, {}},
        DealCase{"FourBoysThreeGirlsTwoClasses", "MFMFMFM", 2, mysplitsex, {1, 2, 2, 1, 2, 1, 1},
                 {"1", "3", "5", "7", "2", "4", "6"}},
        DealCase{"OnlyGirls", "FFF", 2, mysplitsex, {2, 1, 1}, {}},
        DealCase{"BoardersForwardOthersBackward", "FMFM", 2, mysplitboard, {1, 2, 2, 1}, {"2", "4", "1", "3"}},
        DealCase{"DoubleSEightStudentsTwoGroups", "MMMMMMMM", 2, doubleS, {1, 1, 2, 2, 3, 4, 4, 3},
                 {"1", "4", "5", "8", "2", "3", "6", "7"}},
        // A group of a single student still gets its own classes.
        DealCase{"DoubleSOneStudentPerGroup", "MMM", 3, doubleS, {1, 3, 5}, {}},
        DealCase{"DoubleSFirstGroupOfOne", "MMMMMMM", 4, doubleS, {1, 3, 4, 5, 6, 7, 8},
                 {"1", "2", "7", "3", "6", "4", "5"}},
        DealCase{"CountBelowOneDealsNothing", "MMM", 0, mysnake, {0, 0, 0}, {}}),
    [](const ::testing::TestParamInfo<DealCase> &info) { return std::string(info.param.name); });

// Methods 3 and 4 over every mix of the two groups up to three rows each: the classes end
// within one student of each other, and so does each group (240 into 6 with 121 boys once
// gave 41/40/40/40/40/39).
TEST(SplitDealing, ClassSizesAndEachGroupWithinOne)
{
    using Deal = void (*)(QList<StudentRec> &, int);
    for (const Deal deal : {Deal(mysplitsex), Deal(mysplitboard)}) {
        for (const int n : {2, 3, 6}) {
            for (int boys = 0; boys <= 3 * n; ++boys) {
                for (int girls = 0; girls <= 3 * n; ++girls) {
                    SCOPED_TRACE(testing::Message() << n << " classes, " << boys << " + " << girls);
                    // Interleaved in total order, as an intake is.
                    std::string people;
                    for (int i = 0; i < std::max(boys, girls); ++i)
                        people += std::string(i < boys ? "M" : "") + (i < girls ? "F" : "");
                    QList<StudentRec> a = records(people);
                    deal(a, n);
                    std::vector<int> all(std::size_t(n) + 1, 0);
                    std::vector<int> first(std::size_t(n) + 1, 0);
                    for (const StudentRec &rec : a) {
                        ASSERT_GE(rec.班级, 1);
                        ASSERT_LE(rec.班级, n);
                        ++all[std::size_t(rec.班级)];
                        first[std::size_t(rec.班级)] += rec.性别 == QStringLiteral("男") ? 1 : 0;
                    }
                    const auto spread = [](const std::vector<int> &v) {
                        const auto [lo, hi] = std::minmax_element(v.begin() + 1, v.end());
                        return *hi - *lo;
                    };
                    EXPECT_LE(spread(all), 1);
                    EXPECT_LE(spread(first), 1);
                }
            }
        }
    }
}

TEST(SplitDealing, TwoHundredFortyIntoSix)
{
    std::string people;
    for (int i = 0; i < 240; ++i)
        people += i < 121 ? "M" : "F";
    QList<StudentRec> a = records(people);
    mysplitsex(a, 6);
    QList<int> sizes(7, 0);
    for (const StudentRec &rec : a)
        ++sizes[rec.班级];
    EXPECT_EQ(sizes.mid(1), QList<int>({40, 40, 40, 40, 40, 40}));
    // The girls' best still goes to the last class, their second best to the one before.
    EXPECT_EQ(a[121].班级, 6);
    EXPECT_EQ(a[122].班级, 5);
}

// Equal marks keep their earlier order, so 2 stays ahead of 4 and 1 ahead of 3. Sorting by total
// does not bring back 1, 2, 3, 4 although the totals would: it leaves the list alone, as does an
// unknown subject name.
TEST(MySort, SubjectsDescendingStableAndTotalKeepsOrder)
{
    QList<StudentRec> a = records("MMMM");
    const std::array<float, 4> maths = {70, 90, 70, 90};
    for (qsizetype i = 0; i < a.size(); ++i)
        a[i].scores[1] = maths[size_t(i)];
    mysort(a, QStringLiteral("数学"));
    EXPECT_EQ(numbers(a), QStringList({"2", "4", "1", "3"}));
    mysort(a, col::k总分);
    EXPECT_EQ(numbers(a), QStringList({"2", "4", "1", "3"}));
    mysort(a, QStringLiteral("不是科目"));
    EXPECT_EQ(numbers(a), QStringList({"2", "4", "1", "3"}));
}

// Classes sort upwards, unlike marks, and students of one class keep their relative order.
TEST(MySort, ByClassKeepsTheOrderInsideEachClass)
{
    QList<StudentRec> a = records("MMMMM");
    const std::array<int, 5> cls = {2, 1, 2, 1, 1};
    for (qsizetype i = 0; i < a.size(); ++i)
        a[i].班级 = cls[size_t(i)];
    mysort(a, col::k班级);
    EXPECT_EQ(numbers(a), QStringList({"2", "4", "5", "1", "3"}));
}

TEST(MySort, SecondarySlotSubjectsSortToo)
{
    // 自然 and 思品 share slots 10 and 11 with 综文 and 综理; sorting by them must sort.
    QList<StudentRec> a = records("MMM");
    // 自然 is read from index 9 of scores; the marks 1, 3, 2 put student 2 first, then 3, then 1.
    a[0].scores[9] = 1;
    a[1].scores[9] = 3;
    a[2].scores[9] = 2;
    mysort(a, QStringLiteral("自然"));
    EXPECT_EQ(numbers(a), QStringList({"2", "3", "1"}));
}

// Both bounds are zero-based and inclusive: 1 to 2 gives students 2 and 3. An end past the list is
// cut to the last record, so 2 to 10 gives 3 and 4.
TEST(MyCopyRange, ClampsAndIsEmptyWhenReversed)
{
    const QList<StudentRec> a = records("MMMM");
    EXPECT_EQ(numbers(mycopyrange(a, 1, 2)), QStringList({"2", "3"}));
    EXPECT_EQ(numbers(mycopyrange(a, 2, 10)), QStringList({"3", "4"}));
    EXPECT_TRUE(mycopyrange(a, 3, 2).isEmpty());
}

} // namespace
} // namespace fbqs
