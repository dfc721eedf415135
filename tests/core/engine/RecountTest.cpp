// The engine checked against an independent recount of every aim (Recompute.h): placements,
// moves and exchanges of every kind of student, whole runs; and the decisions of the first
// placement and the restlessness that a recount alone cannot judge.

#include "Recompute.h"

#include "engine/Restlessness.h"
#include "model/RandomSource.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::bookMatchesRecount;
using fb::test::classesOf;
using fb::test::run;
using fb::test::variedTask;

namespace {

// Few students, many of them without a mark and some with a mark of 0, in many classes: moves
// empty classes of marked students and move students who add nothing to a class sum.
std::unique_ptr<TInst> sparseTask(TPVStyle style)
{
    TaskBuilder b;
    b.tracks(4).pvStyle(style).subject("语文").subject("数学").total("总分", {"语文", "数学"}).division("性别");
    const char *marks[][2] = {{"90", "0"}, {"", "70"}, {"0", "85"}, {"60", ""}, {"", ""},  {"75", "95"},
                              {"", "0"},   {"88", ""}, {"40", "50"}, {"", "65"}, {"0", "0"}, {"100", "30"}};
    for (int i = 0; i < 12; ++i)
        b.student(QStringLiteral("s%1").arg(i), {marks[i][0], marks[i][1]}, {i % 3 ? "男" : "女"},
                  i % 5 == 0 ? "优先" : "", i % 5 == 0 ? QString::number(1 + i % 4) : QString());
    auto inst = b.build();
    TMSubject *total = inst->MSubjects()->at(2);
    total->MextremeSide(meH)->Mexparas()->Add(TMexparaInfo{false, "前2人", TMPInterval::ByOrder(1, true, 2, true)});
    total->MextremeSide(meL)->Mexparas()->Add(TMexparaInfo{false, "后2人", TMPInterval::ByOrder(1, true, 2, true)});
    TSanInfo group;
    group.Add(inst->Students()->at(0));
    group.Add(inst->Students()->at(5));
    inst->Sans()->Add(group);
    return inst;
}

// 数学 is marked only from the third student on, and that student is outside the top
// segment: settled in order, the segment's item gets its first student from a settle that
// changes none of its figures, yet from then on it counts.
std::unique_ptr<TInst> lateMarksTask()
{
    // Wide class-mean tolerances and no spread aim keep the evaluation within the
    // recount's precision.
    EngineSettings settings;
    settings.CK_Maverage_班均SD = 10.0;
    settings.PC0E_Mspread = 0.0;
    auto inst = TaskBuilder(settings).tracks(2).subject("语文").subject("数学")
                    .student("s0", {"80", ""}).student("s1", {"70", ""}).student("s2", {"60", "50"})
                    .student("s3", {"90", "95"}).student("s4", {"85", "65"}).student("s5", {"75", ""})
                    .build();
    inst->MSubjects()->at(1)->MextremeSide(meH)->Mexparas()->Add(
        TMexparaInfo{false, "前1人", TMPInterval::ByOrder(1, true, 1, true)});
    return inst;
}

} // namespace

TEST(Recount, EveryPlacementMoveAndExchangeAgrees)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<TInst>()> make;
        int students;
    };
    const Case cases[] = {
        {"sparse marks, zeros, by count", [] { return sparseTask(pvs计数); }, 12},
        {"sparse marks, zeros, by value", [] { return sparseTask(pvs拟值); }, 12},
        {"varied, by count", [] { return variedTask(7, 60, 5, pvs计数); }, 60},
        {"varied, by value", [] { return variedTask(7, 60, 5, pvs拟值); }, 60},
        {"a segment's first student changes none of its figures", [] { return lateMarksTask(); }, 6},
    };
    for (const Case &c : cases) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (full ? ", full recompute" : ", incremental"));
            auto inst = c.make();
            inst->EVBook()->SetFullRecompute(full);
            const int tracks = inst->TrackCount();
            // Settled one by one: an item counts from its first settled student on.
            for (int i = 0; i < c.students; ++i) {
                inst->Students()->at(i)->SettleTo(inst->Bans()->at(i % tracks), true);
                ASSERT_TRUE(bookMatchesRecount(*inst)) << "after settling student " << i;
            }
            auto random = RandomSource::seeded(11);
            for (int step = 0; step < 400; ++step) {
                TStudent *a = inst->Students()->at(random.RandomBelow(c.students));
                if (random.RandomBelow(3) == 0)
                    a->MoveTo(inst->Bans()->at(random.RandomBelow(tracks)));
                else
                    a->ExchangeWithAnother(inst->Students()->at(random.RandomBelow(c.students)));
                ASSERT_TRUE(bookMatchesRecount(*inst)) << "after step " << step;
            }
        }
    }
}

TEST(Recount, RunsEndAgreeing)
{
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(int(style));
        auto inst = variedTask(9, 150, 6, style);
        const DivisionRunReport report = run(*inst, 0, 4);
        EXPECT_TRUE(bookMatchesRecount(*inst));
        EXPECT_EQ(report.evaluation, inst->EVBook()->Evaluation());
        // The results show every item's students per class (the wish item counts only how
        // many are outside their class): those the classes hold.
        for (const auto &item : inst->EVBook()->Items()) {
            if (item->kind() == TEVItem::Kind::WishMeet)
                continue;
            std::vector<int> counts(std::size_t(inst->TrackCount()), 0);
            for (const auto &s : *inst->Students()) {
                if (item->contributionOf(*s).involved)
                    ++counts[std::size_t(s->SettledBan()->Index())];
            }
            EXPECT_EQ(item->Settled各班涉评人数Array(), counts) << "item " << item->bookIndex();
        }
    }
}

TEST(DivisionRun, UnlimitedRunEndsOnlyAfterATripThatKeepsNothing)
{
    // With the same seed a run limited to T trips repeats the first T trips of a longer run.
    // So when an unlimited run takes T trips, its last trip kept nothing exactly when a run
    // limited to T − 1 trips ends in the same division; and more room changes nothing.
    // A short perturbation phase leaves the sweeps work to do.
    EngineSettings settings;
    settings.OTCK = 20000;
    auto task = [&](std::uint32_t seed) { return variedTask(seed, 120, 5, pvs计数, settings); };
    int mostTrips = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        auto unlimited = task(seed);
        const DivisionRunReport r = run(*unlimited, 0, seed);
        ASSERT_GE(r.trips, 2);
        mostTrips = std::max(mostTrips, r.trips);
        auto shorter = task(seed);
        run(*shorter, r.trips - 1, seed);
        EXPECT_EQ(classesOf(*shorter), classesOf(*unlimited));
        auto roomier = task(seed);
        const DivisionRunReport more = run(*roomier, r.trips + 10, seed);
        EXPECT_EQ(more.trips, r.trips);
        EXPECT_EQ(classesOf(*roomier), classesOf(*unlimited));
    }
    // The intakes need more than one trip after the first to settle.
    EXPECT_GE(mostTrips, 3);
}

namespace {

// How far apart the classes are in their number of each segment's students, segment by
// segment, counted from the class lists.
std::vector<int> segmentSpreads(const TInst &inst)
{
    std::vector<int> spreads;
    for (const auto &subject : *inst.MSubjects()) {
        for (TMextremeKind side : {meH, meL}) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                std::vector<int> counts(std::size_t(inst.TrackCount()), 0);
                for (const TStudent *s : segment->Students())
                    ++counts[std::size_t(s->SettledBan()->Index())];
                const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
                spreads.push_back(*hi - *lo);
            }
        }
    }
    return spreads;
}

} // namespace

TEST(DivisionRun, TheSearchNeverSpreadsASegmentFurther)
{
    // The same seed gives the same first placement with or without the search. Whatever an
    // exchange gains elsewhere, no segment ends spread by more than one student per class,
    // or by more than the placement left it — but for a wish student brought to its class,
    // which a segment gives way to.
    EngineSettings placementOnly;
    placementOnly.OTCK = 0;
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (style == pvs拟值 ? ", by value" : ", by count"));
            auto placed = variedTask(seed, 90, 7, style, placementOnly);
            run(*placed, 0, seed);
            auto searched = variedTask(seed, 90, 7, style);
            run(*searched, 0, seed);
            const std::vector<int> before = segmentSpreads(*placed);
            const std::vector<int> after = segmentSpreads(*searched);
            ASSERT_EQ(before.size(), after.size());
            const auto disappointed = [](TInst &inst) {
                const TEVWishMeet *wish = inst.EVBook()->WishMeet();
                return wish ? wish->Settled失望人数() : 0;
            };
            const bool wishMet = disappointed(*searched) < disappointed(*placed);
            for (std::size_t k = 0; k < after.size(); ++k) {
                EXPECT_LE(after[k], wishMet ? 2 : std::max(1, before[k])) << "segment " << k;
            }
        }
    }
}

TEST(FirstPlacement, EachStudentJoinsTheBestOfTheSmallestClasses)
{
    // Restlessness orders 100 and 60 (20 from the average) before 90 and 70 (10). 100 and
    // 60 open the two classes; 90 beside 60 (means 100 | 75) beats 90 beside 100 (95 | 60);
    // 70 then joins the only smallest class, beside 100.
    EngineSettings settings;
    settings.OTCK = 0;  // no search: the placement alone
    settings.PC0E_Mspread = 0.0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        auto inst = TaskBuilder(settings).tracks(2).subject("语文")
                        .student("100", {"100"}).student("60", {"60"}).student("90", {"90"}).student("70", {"70"})
                        .build();
        run(*inst, 0, seed);
        const std::vector<int> c = classesOf(*inst);
        EXPECT_NE(c[0], c[1]);
        EXPECT_EQ(c[2], c[1]);
        EXPECT_EQ(c[3], c[0]);
    }
}

TEST(FirstPlacement, DealsTheBalancedValuesBeforeWeighingMarks)
{
    // 100 (男) and 10 (女) open the two classes. 20 (男) would balance the means best beside
    // 100, but that class already holds a 男: it joins the other, and 90 (女) takes the
    // place beside 100.
    EngineSettings settings;
    settings.OTCK = 0;  // no search: the placement alone
    settings.PC0E_Mspread = 0.0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        auto inst = TaskBuilder(settings).tracks(2).subject("语文").division("性别")
                        .student("100", {"100"}, {"男"}).student("10", {"10"}, {"女"})
                        .student("20", {"20"}, {"男"}).student("90", {"90"}, {"女"})
                        .build();
        run(*inst, 0, seed);
        const std::vector<int> c = classesOf(*inst);
        EXPECT_NE(c[0], c[1]);
        EXPECT_EQ(c[2], c[1]);
        EXPECT_EQ(c[3], c[0]);
    }
}

TEST(FirstPlacement, AWishStudentWeighsItsWishBeforeTheBalancedValues)
{
    // 甲 (男) is preset in class 1 and 乙 (女) in class 2; 丙 (男) wishes class 1, which
    // already holds a 男: the wish still wins.
    EngineSettings settings;
    settings.OTCK = 0;  // no search: the placement alone
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        auto inst = TaskBuilder(settings).tracks(2).division("性别")
                        .student("甲", {}, {"男"}, "限定", "1").student("乙", {}, {"女"}, "限定", "2")
                        .student("丙", {}, {"男"}, "优先", "1").student("丁", {}, {"女"})
                        .build();
        run(*inst, 0, seed);
        EXPECT_EQ(classesOf(*inst), (std::vector<int>{0, 1, 0, 1}));
    }
}

TEST(Restlessness, MarksSegmentsAndWishesEachWithTheirScale)
{
    // Marks 90, 80, 70, 60 (average 75, two marked students per class ideally); a top
    // segment of the best two (mean distance 10, share ½); two wish students of two classes.
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(int(style));
        auto inst = TaskBuilder().tracks(2).pvStyle(style).subject("语文")
                        .student("a", {"90"}, {}, "优先", "1").student("b", {"80"}).student("c", {"70"})
                        .student("d", {"60"}, {}, "优先", "2").build();
        TMSubject *subject = inst->MSubjects()->at(0);
        subject->MextremeSide(meH)->Mexparas()->Add(TMexparaInfo{false, "前2人", TMPInterval::ByOrder(1, true, 2, true)});
        const TRSBook book = TRSBook::Build(*inst);
        const double pc0Mark = subject->EV()->Maverage->PC0();
        const double pc0Segment = subject->MextremeSide(meH)->Mexparas()->at(0)->EV()->PC0();
        const double pc0Wish = inst->EVBook()->WishMeet()->PC0();
        auto mark = [&](double m) { return std::fabs(m - 75.0) / 2.0 * 2.0 / pc0Mark; };
        const double wish = (1.0 - 1.0 / 2) / 2 / pc0Wish;
        const double outside = 0.5 * 2 / 2 / pc0Segment;  // share × 2 / classes / PC0
        // Members: by count 1 − share; by value |distance / segment mean distance − share|.
        const double memberA = (style == pvs计数 ? 1.0 - 0.5 : std::fabs(15.0 / 10.0 - 0.5)) * 2 / 2 / pc0Segment;
        const double memberB = (style == pvs计数 ? 1.0 - 0.5 : std::fabs(5.0 / 10.0 - 0.5)) * 2 / 2 / pc0Segment;
        EXPECT_DOUBLE_EQ(inst->Students()->at(0)->CalcRS(book), wish + mark(90) + memberA);
        EXPECT_DOUBLE_EQ(inst->Students()->at(1)->CalcRS(book), mark(80) + memberB);
        EXPECT_DOUBLE_EQ(inst->Students()->at(2)->CalcRS(book), mark(70) + outside);
        EXPECT_DOUBLE_EQ(inst->Students()->at(3)->CalcRS(book), wish + mark(60) + outside);
    }
}

TEST(Restlessness, TakingOnlyAStudentsOwnGroupsSumsAlike)
{
    // Many groups, some overlapping, most students in none: a student's value summed over
    // its own groups must be the very double of the sum over every group.
    auto inst = variedTask(17, 120, 4, pvs计数);
    auto random = RandomSource::seeded(5);
    for (int g = 0; g < 40; ++g) {
        TSanInfo info;
        for (int m = 0; m < 2 + g % 4; ++m) {
            TStudent *s = inst->Students()->at(random.RandomBelow(30));
            if (!info.Contains(s))
                info.Add(s);
        }
        inst->Sans()->Add(info);
    }
    const TRSBook book = TRSBook::Build(*inst);
    ASSERT_FALSE(book.SanStart.empty());
    TRSBook everyGroup = book;
    everyGroup.SanStart.clear();
    everyGroup.SanOf.clear();
    for (const auto &s : *inst->Students())
        EXPECT_EQ(s->CalcRS(book), s->CalcRS(everyGroup)) << "student " << s->SN1();
}

namespace {

// A student's restlessness from the definition, in plain doubles: per aim what its presence
// costs an even spread, over the aim's tolerance (from the aims' recount).
double recountRestlessness(const TInst &inst, const TStudent &student)
{
    using fb::test::recount;
    const double tc = inst.TrackCount();
    const double all = inst.Students()->Count();
    double rs = 0.0;
    int wishes = 0;
    for (const auto &s : *inst.Students())
        wishes += s->BWK() == bwkWish ? 1 : 0;
    if (student.BWK() == bwkWish)
        rs += (1.0 - 1.0 / tc) / wishes / recount(inst, *inst.EVBook()->WishMeet()).pc0;

    for (const auto &subject : *inst.MSubjects()) {
        const int k = subject->Index();
        const TMarkItem *mark = student.MSubjects()[std::size_t(k)].MarkItem;
        if (!mark)
            continue;
        int marked = 0;
        for (const auto &s : *inst.Students())
            marked += s->MSubjects()[std::size_t(k)].MarkItem ? 1 : 0;
        const double average = fb::test::markAverage(inst, *subject);
        rs += std::fabs(mark->Mark() - average) / (marked / tc) * 2.0 / recount(inst, *subject->EV()->Maverage).pc0;
        for (TMextremeKind side : {meH, meL}) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                const TStudentList &members = segment->Students();
                if (members.isEmpty())
                    continue;
                const double share = double(members.Count()) / marked;
                double value = share;  // outside the segment
                if (members.Contains(&student)) {
                    const double meanDistance = fb::test::segmentMeanDistance(inst, *segment);
                    value = inst.PVStyle() == pvs拟值 ? std::fabs((mark->Mark() - average) / meanDistance - share)
                                                      : 1.0 - share;
                }
                rs += value * 2.0 / tc / recount(inst, *segment->EV()).pc0;
            }
        }
    }

    for (const auto &dSubject : *inst.DSubjects()) {
        const TDivisionItem *value = student.DSubjects()[std::size_t(dSubject->Index())].DivisionedItem;
        if (!value || !fb::test::balancedValue(inst, *value))
            continue;
        int holders = 0;
        for (const auto &s : *inst.Students())
            holders += s->DSubjects()[std::size_t(dSubject->Index())].DivisionedItem == value ? 1 : 0;
        rs += (1.0 - holders / all) * 2.0 / tc / recount(inst, *value->EVIfAny()).pc0;
    }

    for (const auto &group : *inst.Sans()) {
        if (group->Members().Contains(&student))
            rs += (1.0 - group->NOA() / all) * 2.0 / tc / recount(inst, *group->EV()).pc0;
    }
    return rs;
}

} // namespace

TEST(Restlessness, EveryStudentAgreesWithTheRecount)
{
    // Several wish students, segments of 5 and 12 students on both sides of every subject
    // (shares far from ½), missing marks, groups, values held too rarely to be balanced.
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(style == pvs拟值 ? "by value" : "by count");
        EngineSettings settings;
        settings.DivisionThreshold = 4.0;  // 住校 (about a third of 40) is held too rarely
        auto inst = variedTask(3, 40, 4, style, settings);
        ASSERT_GT(inst->NOSWish(), 1);
        const TDivisionItems &lodging = *inst->DSubjects()->at(1)->DivisionItems();
        ASSERT_TRUE(std::any_of(lodging.begin(), lodging.end(), [](const auto &v) { return !v->NeedEV(); }));
        const TRSBook book = TRSBook::Build(*inst);
        for (const auto &s : *inst->Students()) {
            const double expected = recountRestlessness(*inst, *s);
            EXPECT_NEAR(s->CalcRS(book), expected, 1e-9 * std::max(1.0, expected)) << s->Xingming().toStdString();
        }
    }
}
