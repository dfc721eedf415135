// The automatic segmenters: by count and by target value.

#include "engine/TMextremeSide.h"
#include "engine/TentativeSchemes.h"
#include "model/RandomSource.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;

namespace {

struct Pupil {
    const char *mark;
    const char *bwk = "";
    const char *wantBan = "";
};

// One subject "总分" holding the given students, then as many low students (marks 20, 19,
// …) as `lows`.
std::unique_ptr<TInst> task(int tracks, const std::vector<Pupil> &pupils, int lows, TPVStyle style = pvs计数,
                            TPBStyle pbs = pbs名次)
{
    EngineSettings settings;
    settings.PBStyle = pbs;
    TaskBuilder b(settings);
    b.tracks(tracks).pvStyle(style).subject("总分");
    for (const Pupil &p : pupils)
        b.student("x", {p.mark}, {}, p.bwk, p.wantBan);
    for (int i = 0; i < lows; ++i)
        b.student("y", {QString::number(20 - i)});
    return b.build();
}

TMextremeSide &sideOf(TInst &inst, TMextremeKind kind)
{
    return *inst.MSubjects()->at(0)->MextremeSide(kind);
}

QStringList titlesOf(const std::vector<TMexparaInfo> &infos)
{
    QStringList out;
    for (const TMexparaInfo &info : infos)
        out << info.Title;
    return out;
}

std::vector<std::pair<int, int>> ordersOf(const std::vector<TMexparaInfo> &infos)
{
    std::vector<std::pair<int, int>> out;
    for (const TMexparaInfo &info : infos)
        out.emplace_back(info.Interval.LeftOrder, info.Interval.RightOrder);
    return out;
}

// The number N of a title "前N人" / "后N人".
int countInTitle(const QString &title)
{
    return title.mid(1, title.size() - 2).toInt();
}

std::vector<Pupil> distinct(std::initializer_list<const char *> marks)
{
    std::vector<Pupil> out;
    for (const char *m : marks)
        out.push_back({m});
    return out;
}

} // namespace

TEST(TentativeScheme计数, CutsWholeNumbersOfStudentsPerClass)
{
    struct Case {
        const char *name;
        int tracks;
        std::vector<Pupil> high;
        QStringList titles;
        std::vector<std::pair<int, int>> orders;
    };
    const Case cases[] = {
        {"4 classes, 10 distinct marks: the last 2 stay uncovered", 4,
         distinct({"100", "99", "98", "97", "96", "95", "94", "93", "92", "91"}), {"前4人", "前8人"},
         {{1, 4}, {1, 8}}},
        {"a tie comes whole", 2, distinct({"100", "99", "99", "99", "98", "97"}), {"前4人", "前6人"}, {{1, 2}, {1, 6}}},
        {"no forced students", 2, distinct({"100", "99", "98", "97", "96", "95"}), {"前2人", "前4人", "前6人"},
         {{1, 2}, {1, 4}, {1, 6}}},
        {"two forced into class 1 extend the first segment", 2,
         {{"100", "限定", "1"}, {"99", "限定", "1"}, {"98"}, {"97"}, {"96"}, {"95"}}, {"前4人", "前6人"},
         {{1, 4}, {1, 6}}},
        {"three forced into class 1", 2,
         {{"100", "限定", "1"}, {"99", "限定", "1"}, {"98", "限定", "1"}, {"97"}, {"96"}, {"95"}}, {"前6人"},
         {{1, 6}}},
        {"forced into different classes need no more", 2,
         {{"100", "限定", "1"}, {"99", "限定", "2"}, {"98"}, {"97"}, {"96"}, {"95"}}, {"前2人", "前4人", "前6人"},
         {{1, 2}, {1, 4}, {1, 6}}},
        {"a preferred class is no constraint", 2,
         {{"100", "优先", "1"}, {"99", "优先", "1"}, {"98"}, {"97"}}, {"前2人", "前4人"}, {{1, 2}, {1, 4}}},
    };
    for (TPBStyle pbs : {pbs名次, pbs分值}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto inst = task(c.tracks, c.high, int(c.high.size()), pvs计数, pbs);
            TMextremeSide &high = sideOf(*inst, meH);
            ASSERT_EQ(high.NOA(), int(c.high.size()));
            TTentativeScheme计数 scheme(high);
            std::vector<TMexparaInfo> infos;
            ASSERT_TRUE(scheme.GetMexparaInfos(infos));
            EXPECT_EQ(titlesOf(infos), c.titles);
            EXPECT_EQ(ordersOf(infos), c.orders);
            for (const TMexparaInfo &info : infos) {
                EXPECT_FALSE(info.TitleIsNative);
                EXPECT_TRUE(info.Interval.LeftIncluded && info.Interval.RightIncluded);
                EXPECT_EQ(info.Interval.LeftMark, 100.0);
            }
            // Each definition, made a segment, holds the students its title counts.
            for (const TMexparaInfo &info : infos) {
                const TMexpara *m = high.Mexparas()->Add(info);
                EXPECT_EQ(m->NOA(), countInTitle(info.Title)) << info.Title.toStdString();
                EXPECT_EQ(m->NOA() % c.tracks, 0);
            }
        }
    }
}

TEST(TentativeScheme计数, LowSideCountsFromTheBottom)
{
    // Ten low students 20 … 11 below ten high ones at 100.
    std::vector<Pupil> high(10, Pupil{"100"});
    auto inst = task(4, high, 10);
    TMextremeSide &low = sideOf(*inst, meL);
    std::vector<TMexparaInfo> infos;
    ASSERT_TRUE(TTentativeScheme计数(low).GetMexparaInfos(infos));
    EXPECT_EQ(titlesOf(infos), (QStringList{"后4人", "后8人"}));
    EXPECT_EQ(ordersOf(infos), (std::vector<std::pair<int, int>>{{1, 4}, {1, 8}}));
    EXPECT_EQ(infos[1].Interval.LeftMark, 11.0);
    EXPECT_EQ(infos[1].Interval.RightMark, 18.0);
    // The high side is one tie of ten: it cannot be cut into fours.
    std::vector<TMexparaInfo> none;
    ASSERT_TRUE(TTentativeScheme计数(sideOf(*inst, meH)).GetMexparaInfos(none));
    EXPECT_TRUE(none.empty());
}

// Marks 17 16 12 11 above an average of 10: distances 7 6 2 1, shares 1.75 1.5 0.5 0.25 of
// the side's mean distance 4 (exact binary fractions, so equal sums are equal). Two trial
// classes: the first phase deals 1.75 and 1.5 into different classes (spread falls); the
// second tries 0.5 (no better) and 0.25 (every class now beyond the former largest sum:
// stop), so the first segment ends after two students; the second takes the rest. The
// random draws only decide which class gets what first.
TEST(TentativeScheme拟值, EndsSegmentsWhereTheTrialClassesAreMostEven)
{
    struct Case {
        const char *name;
        std::vector<Pupil> high;
    };
    const Case cases[] = {
        {"free", distinct({"17", "16", "12", "11"})},
        {"the second forced into class 1", {{"17"}, {"16", "限定", "1"}, {"12"}, {"11"}}},
    };
    for (const Case &c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            EngineSettings settings;
            TaskBuilder b(settings);
            b.tracks(2).pvStyle(pvs拟值).subject("总分");
            for (const Pupil &p : c.high)
                b.student("x", {p.mark}, {}, p.bwk, p.wantBan);
            for (const char *m : {"9", "7", "5", "3"})
                b.student("y", {m});
            auto inst = b.build();
            auto random = RandomSource::seeded(seed);
            TTentativeScheme拟值 scheme(sideOf(*inst, meH), random);
            std::vector<TMexparaInfo> infos;
            ASSERT_TRUE(scheme.GetMexparaInfos(infos));
            EXPECT_EQ(titlesOf(infos), (QStringList{"前2人", "前4人"}));
            EXPECT_EQ(ordersOf(infos), (std::vector<std::pair<int, int>>{{1, 2}, {1, 4}}));
            EXPECT_EQ(infos[0].Interval.RightMark, 16.0);
            // Every student dealt, the shares add up, the classes end even.
            EXPECT_DOUBLE_EQ(scheme.积数SUM(), 4.0);
            EXPECT_EQ(scheme.Sd(), 0.0);
            EXPECT_EQ(scheme.InStudents().Count(), 4);
            EXPECT_TRUE(scheme.UneatenMarkItems().empty());
            const TStudent &forcedOne = *inst->Students()->at(1);
            if (forcedOne.BWK() == bwkForced) {
                EXPECT_EQ(scheme.TrialBanOf(forcedOne), 0);
                EXPECT_EQ(scheme.TrialBanOf(*inst->Students()->at(0)), 1);
                EXPECT_EQ(scheme.ForcedCount(), 1);
                EXPECT_EQ(scheme.ArrayBans()[0].ForcedCount, 1);
            }
        }
    }
}

TEST(TentativeScheme拟值, NestedSegmentsCoverTheSide)
{
    auto inst = fb::test::variedTask(11, 240, 6, pvs拟值);
    TMSubject *total = inst->MSubjects()->at(3);
    for (TMextremeKind kind : kMextremeSides) {
        SCOPED_TRACE(kind == meH ? "high" : "low");
        TMextremeSide &side = *total->MextremeSide(kind);
        auto random = RandomSource::seeded(5);
        std::vector<TMexparaInfo> infos;
        ASSERT_TRUE(TTentativeScheme拟值(side, random).GetMexparaInfos(infos));
        ASSERT_FALSE(infos.empty());
        int previous = 0;
        for (const TMexparaInfo &info : infos) {
            const int n = countInTitle(info.Title);
            EXPECT_GT(n, previous) << info.Title.toStdString();
            EXPECT_EQ(info.Interval.LeftOrder, 1);
            // The rank of the last mark taken plus its ties is the count.
            int upToRight = 0;
            for (const TStudent *s : side.Students())
                upToRight += s->MSubjects()[3].MarkItem->OrderMEX() <= info.Interval.RightOrder ? 1 : 0;
            EXPECT_EQ(upToRight, n);
            previous = n;
        }
        EXPECT_EQ(previous, side.NOA());
        EXPECT_EQ(infos.front().Title.left(1), kind == meH ? QStringLiteral("前") : QStringLiteral("后"));

        // The same seed gives the same segments.
        auto again = RandomSource::seeded(5);
        std::vector<TMexparaInfo> repeat;
        ASSERT_TRUE(TTentativeScheme拟值(side, again).GetMexparaInfos(repeat));
        EXPECT_EQ(repeat, infos);
    }
}

// A side without students has no mean distance to take shares of: both schemes refuse it
// and say so; nothing is generated.
TEST(TentativeSchemes, RefuseASideWithoutStudents)
{
    auto inst = task(2, distinct({"80", "80", "80"}), 0, pvs拟值);  // every mark at the average
    auto random = RandomSource::seeded(1);
    for (TMextremeKind kind : kMextremeSides) {
        TMextremeSide &side = sideOf(*inst, kind);
        ASSERT_EQ(side.NOA(), 0);
        std::vector<TMexparaInfo> infos;
        const Status byValue = TTentativeScheme拟值(side, random).GetMexparaInfos(infos);
        const Status byCount = TTentativeScheme计数(side).GetMexparaInfos(infos);
        EXPECT_FALSE(byValue);
        EXPECT_FALSE(byCount);
        EXPECT_TRUE(byValue.message().contains(QStringLiteral("没有学生"))) << byValue.message().toStdString();
        EXPECT_TRUE(infos.empty());
        EXPECT_FALSE(autoMexparaInfos(side, random));
        EXPECT_TRUE(autoMexparaGenerator(random)(side).empty());
    }
}

// The task's PVStyle picks the scheme: by count the last student short of a whole number per
// class stays out; by target value the last segment covers the side.
TEST(TentativeSchemes, AutoMexparaInfosFollowsTheTaskStyle)
{
    const auto high = distinct({"100", "99", "98", "97", "96"});
    auto random = RandomSource::seeded(9);
    auto byCount = task(2, high, 5, pvs计数);
    auto byValue = task(2, high, 5, pvs拟值);
    const auto counted = autoMexparaInfos(sideOf(*byCount, meH), random);
    const auto valued = autoMexparaInfos(sideOf(*byValue, meH), random);
    ASSERT_TRUE(counted);
    ASSERT_TRUE(valued);
    EXPECT_EQ(titlesOf(*counted), (QStringList{"前2人", "前4人"}));
    EXPECT_EQ(valued->back().Title, QStringLiteral("前5人"));
    EXPECT_EQ(titlesOf(autoMexparaGenerator(random)(sideOf(*byCount, meH))), titlesOf(*counted));
}
