// Keep-together groups as hard rules of the division run: never separated, moved only as
// blocks, refused by name when no division can honour them.

#include "engine/KeepApart.h"
#include "engine/KeepTogether.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/IntakeGenerator.h"
#include "support/Quality.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <set>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::classesOf;
using fb::test::run;
using fb::test::tryRun;
using fb::test::settleAll;
using fb::test::variedTask;

namespace {

void addJu(TInst &inst, const std::vector<int> &members)
{
    TJuInfo info;
    for (int m : members)
        info.Add(inst.Students()->at(m));
    inst.Jus()->Add(info);
}

// Groups of 2 or 3 students in no keep-apart group and in no other keep-together group.
void addDisjointJus(TInst &inst, int groups, std::uint32_t seed)
{
    auto random = RandomSource::seeded(seed);
    std::set<int> used;
    for (const auto &san : *inst.Sans()) {
        for (const TStudent *s : san->Members())
            used.insert(s->Index());
    }
    const int n = inst.Students()->Count();
    for (int g = 0; g < groups; ++g) {
        std::vector<int> members;
        while (int(members.size()) < 2 + g % 2) {
            const int s = random.RandomBelow(n);
            if (used.insert(s).second)
                members.push_back(s);
        }
        addJu(inst, members);
    }
}

// Indices of the groups whose members are not all in one class, read from the classes alone.
std::vector<int> separated(const TInst &inst)
{
    const std::vector<int> classes = classesOf(inst);
    std::vector<int> out;
    for (const auto &ju : *inst.Jus()) {
        std::set<int> in;
        for (const TStudent *s : ju->Members())
            in.insert(classes[std::size_t(s->Index())]);
        if (in.size() != 1 || *in.begin() < 0)
            out.push_back(ju->Index());
    }
    return out;
}

} // namespace

TEST(KeepTogether, GroupsAreNeverSeparated)
{
    // Varied tasks (means, segments, categories, wishes, keep-apart groups) with twelve
    // groups, over seeds and trip limits down to a single trip.
    for (std::uint32_t seed : {2u, 5u, 11u, 17u}) {
        for (int trips : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " trips " << trips);
            auto inst = variedTask(seed, 240, 12, pvs计数);
            addDisjointJus(*inst, 12, seed);
            const DivisionRunReport report = run(*inst, trips, seed);
            EXPECT_EQ(separated(*inst), std::vector<int>{});
            EXPECT_TRUE(KeepTogether(*inst).brokenGroups().empty());
            EXPECT_GT(report.exchanges, 0);
            // Block moves tried and taken back leave the book as the classes are.
            inst->EVBook()->SetFullRecompute(true);
            inst->EVBook()->CalcEvaluation();
            EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), report.evaluation);
            int least = 1000, most = 0;
            for (const auto &ban : *inst->Bans()) {
                least = std::min(least, ban->NOS());
                most = std::max(most, ban->NOS());
            }
            EXPECT_LE(most - least, 1);
        }
    }
}

TEST(KeepTogether, PresetMemberTakesItsGroupAlong)
{
    auto inst = TaskBuilder().tracks(2).subject("语文")
                    .student("甲", {"90"}, {}, "限定", "2").student("乙", {"60"}).student("丙", {"80"})
                    .student("丁", {"70"}).student("戊", {"85"}).student("己", {"65"})
                    .build();
    addJu(*inst, {0, 1, 3});
    run(*inst, 0);
    const std::vector<int> classes = classesOf(*inst);
    EXPECT_EQ(classes[0], 1);
    EXPECT_EQ(classes[1], 1);
    EXPECT_EQ(classes[3], 1);
}

TEST(KeepTogether, GroupsThatCannotBeKeptTogetherAreRefusedByName)
{
    struct Case {
        const char *name;
        std::vector<QString> bwk;  // per student: "" or "限定" into class want
        std::vector<QString> want;
        std::vector<std::vector<int>> jus;
        std::vector<int> san;      // one keep-apart group, or none
        QString message;
    };
    const std::vector<QString> none(6);
    const Case cases[] = {
        {"larger than a class", none, none, {{0, 1}, {2, 3, 4, 5}}, {},
         QStringLiteral("同班组2有4人, 多于每班人数3, 无法同班")},
        {"presets in different classes", {"限定", "", "限定", "", "", ""}, {"1", "", "2", "", "", ""},
         {{0, 1, 2}}, {},
         QStringLiteral("同班组1的限定学生预设在不同班级: “s0”(序号1)在1班, “s2”(序号3)在2班")},
        {"two members kept apart", none, none, {{1, 4}, {0, 2, 3}}, {5, 3, 0},
         QStringLiteral("同班组2的“s0”(序号1)与“s3”(序号4)同在互斥分散组1, 无法既同班又分开")},
        {"a student in two groups", none, none, {{0, 1}, {1, 2}}, {},
         QStringLiteral("学生“s1”(序号2)同在同班组1和同班组2, 请合并为一组")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskBuilder b;
        b.tracks(2).subject("语文");
        for (int i = 0; i < 6; ++i)
            b.student(QStringLiteral("s%1").arg(i), {QString::number(60 + i)}, {}, c.bwk[std::size_t(i)],
                      c.want[std::size_t(i)]);
        auto inst = b.build();
        for (const auto &ju : c.jus)
            addJu(*inst, ju);
        if (!c.san.empty()) {
            TSanInfo info;
            for (int m : c.san)
                info.Add(inst->Students()->at(m));
            inst->Sans()->Add(info);
        }
        const Result<DivisionRunReport> r = tryRun(*inst, 0);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_FALSE(inst->Executed());
        for (int cls : classesOf(*inst))
            EXPECT_EQ(cls, -1);
    }
}

TEST(KeepTogether, BlockExchangeMovesTheWholeGroupWhenItHelps)
{
    // The two high twins sit with another high student (means 93.3 and 66.7): the means come
    // closest (78.3 and 81.7) when the twins change places with a low and a high student of
    // the other class; exchanging the twins with both low ones would only mirror the classes.
    auto inst = TaskBuilder().tracks(2).subject("语文")
                    .student("甲", {"95"}).student("乙", {"95"}).student("丙", {"90"})
                    .student("丁", {"55"}).student("戊", {"55"}).student("己", {"90"})
                    .build();
    addJu(*inst, {0, 1});
    settleAll(*inst, {0, 0, 0, 1, 1, 1});
    const double before = inst->EVBook()->Evaluation();
    KeepTogether rules(*inst);
    auto random = RandomSource::seeded(1);
    CancelToken never;
    EXPECT_EQ(rules.exchangeBlocks(KeepApart(*inst), random, never), 1);
    EXPECT_GT(inst->EVBook()->Evaluation(), before);
    EXPECT_EQ(classesOf(*inst), (std::vector<int>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(inst->Bans()->at(0)->NOS(), 3);
    // Nothing better is left: a second call keeps nothing.
    EXPECT_EQ(rules.exchangeBlocks(KeepApart(*inst), random, never), 0);
}

TEST(KeepTogether, ABlockWithoutEnoughPartnersLeavesTheBookAsItWas)
{
    // Three twins in class 1 against a class of two free students and one preset: no block
    // exchange is complete, and the book must still be the classes' book.
    auto inst = TaskBuilder().tracks(2).subject("语文")
                    .student("甲", {"95"}).student("乙", {"95"}).student("丙", {"95"})
                    .student("丁", {"55"}).student("戊", {"55"}).student("己", {"50"}, {}, "限定", "2")
                    .build();
    addJu(*inst, {0, 1, 2});
    settleAll(*inst, {0, 0, 0, 1, 1, 1});
    const double before = inst->EVBook()->Evaluation();
    auto random = RandomSource::seeded(1);
    CancelToken never;
    EXPECT_EQ(KeepTogether(*inst).exchangeBlocks(KeepApart(*inst), random, never), 0);
    EXPECT_EQ(classesOf(*inst), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    inst->EVBook()->SetFullRecompute(true);
    inst->EVBook()->CalcEvaluation();
    EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), before);
}

TEST(KeepTogether, BalanceHoldsOnALargeIntakeWithTwins)
{
    // 1000 students in 20 classes, 10 keep-apart groups and 30 pairs of twins, against the
    // same intake without the twins.
    auto spreads = [](bool twins) {
        auto inst = variedTask(31, 1000, 20, pvs计数);
        while (inst->Sans()->Count() > 10)
            inst->Sans()->Remove(inst->Sans()->last());
        if (twins) {
            auto random = RandomSource::seeded(4);
            std::set<int> used;
            for (const auto &san : *inst->Sans()) {
                for (const TStudent *s : san->Members())
                    used.insert(s->Index());
            }
            for (int g = 0; g < 30; ++g) {
                std::vector<int> pair;
                while (pair.size() < 2) {
                    const int s = random.RandomBelow(1000);
                    if (used.insert(s).second)
                        pair.push_back(s);
                }
                addJu(*inst, pair);
            }
        }
        run(*inst, 0, 7);
        EXPECT_EQ(separated(*inst), std::vector<int>{});
        EXPECT_TRUE(KeepApart(*inst).brokenGroups().empty());
        // Spread of the class means of the total, and of the count of 男 per class.
        const int total = inst->_总分MSubject() ? inst->_总分MSubject()->Index() : 3;
        double lowMean = 1e9, highMean = -1e9;
        int fewest = 1000, most = 0, smallest = 1000, largest = 0;
        for (const auto &ban : *inst->Bans()) {
            double sum = 0;
            int marked = 0, boys = 0;
            for (const TStudent *s : ban->Students()) {
                if (s->MSubjects()[std::size_t(total)].MarkItem) {
                    sum += s->MSubjects()[std::size_t(total)].MarkValue;
                    ++marked;
                }
                const TDivisionItem *sex = s->DSubjects()[0].DivisionedItem;
                boys += sex && sex->Division() == QStringLiteral("男") ? 1 : 0;
            }
            lowMean = std::min(lowMean, sum / marked);
            highMean = std::max(highMean, sum / marked);
            fewest = std::min(fewest, boys);
            most = std::max(most, boys);
            smallest = std::min(smallest, ban->NOS());
            largest = std::max(largest, ban->NOS());
        }
        EXPECT_LE(largest - smallest, 1);
        return std::pair{highMean - lowMean, most - fewest};
    };
    const auto [meanSpread, boySpread] = spreads(true);
    const auto [baseMean, baseBoys] = spreads(false);
    std::printf("total mean spread %.3f (without twins %.3f), boys spread %d (%d)\n", meanSpread, baseMean,
                boySpread, baseBoys);
    // Twins cost the means a little and the categories nothing: every balanced value ends
    // within one student per class, with or without them.
    EXPECT_LE(meanSpread, std::max(1.0, 1.5 * baseMean));
    EXPECT_LE(boySpread, 1);
    EXPECT_LE(baseBoys, 1);
}

TEST(KeepTogether, TwinsLeaveTheBenchIntakeAsEvenAsWithout)
{
    // The bench's 1000 × 20 intake, with and without 30 pairs of twins. Block moves once
    // happened after the search had taken its per-class counts, which then went stale:
    // categories and segments ended two or three apart and the evaluation fell sevenfold.
    const EngineSettings settings;
    const auto measured = [&](int pairs) {
        test::IntakeShape shape;
        shape.togetherPairs = pairs;
        auto inst = test::generateIntake(shape, settings);
        run(*inst, settings.轮回上限(), 5);
        return test::measure(*inst);
    };
    const test::Quality twins = measured(30);
    const test::Quality alone = measured(0);
    EXPECT_EQ(twins.togetherBroken, 0);
    EXPECT_EQ(twins.groupsBroken, 0);
    EXPECT_LE(twins.worstCategorySpread, 1);
    EXPECT_LE(twins.worstSegmentSpread, 1);
    EXPECT_LE(twins.worstSubjectSdZ, 1.5 * alone.worstSubjectSdZ);
    EXPECT_LE(twins.worstSubjectSdOfSdsZ, 1.5 * alone.worstSubjectSdOfSdsZ);
}
