/*
 * Exercises the homonym inspection, which takes students with a name and a reading and groups
 * those whose readings sound alike syllable by syllable. The constructor does all the work: it
 * turns readings into syllables through the dictionary, sets aside students with unknown syllables
 * as rejections, and links the rest as items, distinct readings and sounds. The tests then query
 * the finished object. They look at the groups themselves and at autoSanGroups(), which gives the
 * same grouping as student indexes but leaves out students without a reading.
 */
#include "names/THWCheckRET.h"
#include "common/Result.h"

#include <gtest/gtest.h>

using fb::HWCheckInput;
using fb::THanDict;
using fb::THWCheckRET;

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Numbers the students 0, 1, 2 and so on by position, since the list's size is read before the
// append. The expected groups in the tests rely on these numbers.
QList<HWCheckInput> inputs(std::initializer_list<std::pair<const char *, const char *>> namesAndReadings)
{
    QList<HWCheckInput> list;
    for (const auto &[name, reading] : namesAndReadings)
        list.append(HWCheckInput{int(list.size()), q(name), q(reading)});
    return list;
}

} // namespace

// The two names always differ, so a group can only come from the readings. Every syllable position
// must match in sound: "Rong Li" and "Long Ni" pass because R/L and L/N each merge.
TEST(THWCheckRET, PairsOfReadingsGroupedOrNot)
{
    struct Case { const char *a, *b; bool grouped; };
    const Case cases[] = {
        {"ZHang San", "Zang San", true},
        {"ZHang San", "ZHang Sa", false},   // San and Sa: finals of different sound
        {"Li Ming", "Ni Min", true},        // L/N and ing/in merge
        {"Li Ming", "Li Ming Ming", false}, // different syllable counts
        {"Wang Fang", "Wang Fang", true},
        {"Hu Fei", "Fu Fei", true},
        {"CHen CHen", "CHeng CHen", true},
        {"Liu Ning", "Niu Ling", true},
        {"Rong Li", "Long Ni", true},
        {"Zhang San", "Zhang San", false},  // not in the table: both left out
        {"Wang Fang", "Huang Fang", false},
        {"Ba Yi", "Pa Yi", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        const THWCheckRET check(THanDict::standard(), inputs({{"甲", c.a}, {"乙", c.b}}));
        EXPECT_EQ(check.易混组List().size(), c.grouped ? 1 : 0);
        const QList<QList<int>> expected = c.grouped ? QList<QList<int>>{{0, 1}} : QList<QList<int>>{};
        EXPECT_EQ(check.autoSanGroups(), expected);
    }
}

TEST(THWCheckRET, SameNameSameReadingIsOneGroupWithOneReading)
{
    const THWCheckRET check(THanDict::standard(), inputs({{"王芳", "Wang Fang"}, {"李四", "Li Si"}, {"王芳", "Wang Fang"}}));
    ASSERT_EQ(check.易混组List().size(), 1);
    const fb::THWSoundInfo *group = check.易混组List().first();
    // Two students carry the reading, yet it is listed once: readings are distinct texts, while
    // items are one per student.
    EXPECT_EQ(group->HWYins(), QStringList{q("Wang Fang")});
    ASSERT_EQ(group->Items().size(), 2);
    EXPECT_EQ(group->Items().at(0)->StudentIndex(), 0);
    EXPECT_EQ(group->Items().at(1)->StudentIndex(), 2);
    const fb::THWYinInfo *reading = check.findHWYinInfo(q("Wang Fang"));
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->Items().size(), 2);
    // Compared by address: the reading refers to the same sound object that the group list holds.
    EXPECT_EQ(reading->HWSoundInfo(), group);
    // Three students share two distinct readings, and these sound different, so there are two
    // sounds as well. Li Si has a sound but no group, as it has one member.
    EXPECT_EQ(check.HWYinInfos().size(), 2);
    EXPECT_EQ(check.HWSoundInfos().size(), 2);
}

TEST(THWCheckRET, EmptyReadingsFormAGroupThatIsNoExclusionGroup)
{
    // Three students without a reading and two with equal readings: one automatic group.
    const THWCheckRET check(THanDict::standard(),
                            inputs({{"甲", ""}, {"张三", "ZHang San"}, {"乙", ""}, {"丙", "  "}, {"章三", "ZHang San"}}));
    ASSERT_EQ(check.易混组List().size(), 2);
    EXPECT_TRUE(check.易混组List().at(0)->HWSoundMakeup().isEmpty());
    EXPECT_EQ(check.易混组List().at(0)->Items().size(), 3);
    // An empty text and two blanks both yield no syllables and so share the empty makeup, but they
    // stay two readings because the original text is kept.
    EXPECT_EQ(check.易混组List().at(0)->HWYins(), (QStringList{QString(), q("  ")}));
    EXPECT_EQ(check.autoSanGroups(), (QList<QList<int>>{{1, 4}}));
}

TEST(THWCheckRET, GroupsInOrderOfFirstMemberAndMembersInInputOrder)
{
    const THWCheckRET check(THanDict::standard(), inputs({
        {"李明", "Li Ming"},   // 0
        {"张山", "ZHang SHan"}, // 1
        {"王五", "Wang Wu"},   // 2
        {"臧珊", "Zang San"},  // 3
        {"倪敏", "Ni Min"},    // 4
        {"黎明", "Li Ming"},   // 5
        {"汪武", "Wang Wu"},   // 6
        {"赵六", "ZHao Liu"},  // 7
    }));
    // "Li Ming" and "Ni Min" merge through L/N and ing/in, which puts student 4 between 0 and 5.
    // Student 7 matches nobody and appears in no group.
    EXPECT_EQ(check.autoSanGroups(), (QList<QList<int>>{{0, 4, 5}, {1, 3}, {2, 6}}));
    const fb::THWSoundInfo *first = check.易混组List().first();
    EXPECT_EQ(first->HWYins(), (QStringList{q("Li Ming"), q("Ni Min")}));
    // Indexes agree with the lists that hold the objects.
    for (int i = 0; i < check.Items().size(); ++i)
        EXPECT_EQ(check.Items().at(i)->Index(), i);
    for (int i = 0; i < check.HWSoundInfos().size(); ++i)
        EXPECT_EQ(check.HWSoundInfos().at(i)->Index(), i);
    EXPECT_EQ(&check.GetHWSoundInfo(first->HWSoundMakeup()), first);
    // No sound has index -5. The Find method answers an unknown makeup with null, the Get method
    // with an exception, so only the former suits a makeup that may be absent.
    EXPECT_EQ(check.FindHWSoundByMakeup({-5}), nullptr);
    EXPECT_THROW((void)check.GetHWSoundInfo({-5}), fb::FbError);
}

TEST(THWCheckRET, ReadingsWithUnknownSyllablesAreLeftOutAndReported)
{
    // The student indexes start at 10 to show that results carry the caller's numbers and not list
    // positions: the group below is {10, 12}, not {0, 2}.
    const QList<HWCheckInput> list{
        {10, q("张三"), q("ZHang San")},
        {11, q("章三"), q("Zhang San")},
        {12, q("张叁"), q("ZHang San")},
        {13, q("吕月"), q("Lü Yue Xx")},
    };
    const THWCheckRET check(THanDict::standard(), list);
    ASSERT_EQ(check.rejections().size(), 2);
    EXPECT_EQ(check.rejections().at(0).studentIndex, 11);
    EXPECT_EQ(check.rejections().at(0).name, q("章三"));
    // Only the offending syllable is reported. "San" is known, while "Zhang" fails because the
    // table spells it "ZHang".
    EXPECT_EQ(check.rejections().at(0).unknownSyllables, QStringList{q("Zhang")});
    // One unknown syllable would be enough to reject the student, but all of them are listed, in
    // reading order.
    EXPECT_EQ(check.rejections().at(1).unknownSyllables, (QStringList{q("Lü"), q("Yue"), q("Xx")}));
    EXPECT_EQ(check.Items().size(), 2);
    EXPECT_EQ(check.autoSanGroups(), (QList<QList<int>>{{10, 12}}));
}

TEST(THWCheckRET, ParallelListsMustHaveTheSameLength)
{
    // This constructor takes names and readings side by side and uses the position as the student
    // index.
    const THWCheckRET check(THanDict::standard(), QStringList{q("张三"), q("臧三")},
                            QStringList{q("ZHang San"), q("Zang San")});
    EXPECT_EQ(check.autoSanGroups(), (QList<QList<int>>{{0, 1}}));
    try {
        THWCheckRET bad(THanDict::standard(), QStringList{q("张三")}, QStringList{});
        ADD_FAILURE() << "accepted";
    } catch (const fb::FbError &e) {
        EXPECT_EQ(e.message(), q("THWCheckRET.Create(1 names, 0 readings)"));
    }
    // No students at all is valid input and gives an empty result instead of an exception.
    const THWCheckRET none(THanDict::standard(), QList<HWCheckInput>{});
    EXPECT_TRUE(none.Items().isEmpty());
    EXPECT_TRUE(none.易混组List().isEmpty());
}
