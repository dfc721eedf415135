// The editing plan of exclusion groups, and the automatic groups of names that sound alike.

#include "BookChecks.h"

#include "engine/HomonymSans.h"
#include "engine/TSansPlan.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::expectBookStructureMatchesModel;
using fb::test::expectFiguresMatchPlacement;
using fb::test::expectFlagsMatchMembers;
using fb::test::settleAll;

namespace {

// Ten students with one subject, in two classes when `divided` (odd SN1 in the first).
std::unique_ptr<TInst> tenStudents(bool divided)
{
    TaskBuilder b;
    b.tracks(2).subject("语文");
    for (int i = 1; i <= 10; ++i)
        b.student(QStringLiteral("s%1").arg(i), {QString::number(50 + i)});
    auto inst = b.build();
    if (divided) {
        std::vector<int> classes;
        for (int i = 0; i < 10; ++i)
            classes.push_back(i % 2);
        settleAll(*inst, classes);
    }
    return inst;
}

TSanInfo members(const TInst &inst, std::initializer_list<int> sn1s)
{
    TSanInfo info;
    for (int sn1 : sn1s)
        info.Add(inst.Students()->at(sn1 - 1));
    return info;
}

QStringList groupsOf(const TInst &inst)
{
    QStringList out;
    for (const auto &san : *inst.Sans())
        out << san->SanInfo().GetAsString(false);
    return out;
}

} // namespace

TEST(SansPlan, ApplyKeepsFlagsAndBookInStep)
{
    for (bool divided : {false, true}) {
        SCOPED_TRACE(divided ? "divided" : "undivided");
        auto inst = tenStudents(divided);
        TSan *g1 = inst->Sans()->Add(members(*inst, {1, 2}));
        TSan *g2 = inst->Sans()->Add(members(*inst, {3, 4}));
        TSan *g3 = inst->Sans()->Add(members(*inst, {5, 6}));

        TSansPlan plan(inst.get());
        ASSERT_EQ(plan.Count(), 3);
        plan.存续SanToAfterInfo(g1)->Add(inst->Students()->at(6));  // {1, 2, 7}
        plan.DelItem(plan.存续SanToAfterInfo(g2));
        *plan.存续SanToAfterInfo(g3) = TSanInfo();  // loses every member
        TSanInfo *g4 = plan.AddItem(members(*inst, {9, 8}));
        plan.MoveItem(plan.IndexOfItem(g4), 0);
        plan.AddItem(members(*inst, {10, 3}));
        plan.MoveItem(plan.IndexOfItem(plan.存续SanToAfterInfo(g3)), 1);
        EXPECT_TRUE(plan.Check存续Item内容Changed(g1));
        EXPECT_TRUE(plan.Check存续Item内容Changed(g3));
        EXPECT_THROW(plan.Check存续Item内容Changed(g2), FbError);  // to be deleted

        std::vector<TSan *> added;
        inst->Sans()->ApplyPlan(plan, added);
        EXPECT_EQ(groupsOf(*inst), (QStringList{"8,9", "", "1,2,7", "3,10"}));
        EXPECT_EQ(inst->Sans()->at(1), g3);
        EXPECT_EQ(inst->Sans()->at(2), g1);
        EXPECT_EQ(added, (std::vector<TSan *>{inst->Sans()->at(0), inst->Sans()->at(3)}));
        EXPECT_DOUBLE_EQ(g1->NOAPercapita(), 0.3);
        EXPECT_EQ(g3->NOA(), 0);
        expectFlagsMatchMembers(*inst);
        expectBookStructureMatchesModel(*inst);
        if (divided) {
            expectFiguresMatchPlacement(*inst);
            inst->Students()->at(6)->ExchangeWithAnother(inst->Students()->at(1));
            inst->Students()->at(8)->MoveTo(inst->Bans()->at(0));
            expectFiguresMatchPlacement(*inst);
        }

        plan.DoAfterApply(added);
        for (int i = 0; i < plan.Count(); ++i) {
            EXPECT_EQ(plan.存续AfterInfoToSan(plan.Item(i)), inst->Sans()->at(i));
            EXPECT_FALSE(plan.Check存续Item内容Changed(inst->Sans()->at(i)));
        }
    }
}

// Deleting groups takes their items out of the book before the groups go (a freed group
// reached through its item would show under the address sanitizer), and the evaluation of
// a divided task no longer counts them.
TEST(SansPlan, DeletingEveryGroup)
{
    auto inst = tenStudents(true);
    const double withoutGroups = inst->EVBook()->Evaluation();
    TSansPlan plan(inst.get());
    plan.AddItem(members(*inst, {1, 3}));  // both in the first class: far from dispersed
    plan.AddItem(members(*inst, {2, 4, 6}));
    std::vector<TSan *> added;
    inst->Sans()->ApplyPlan(plan, added);
    plan.DoAfterApply(added);
    EXPECT_LT(inst->EVBook()->Evaluation(), withoutGroups);

    while (plan.Count() > 0)
        plan.DelItem(plan.Item(plan.Count() - 1));
    std::vector<TSan *> none;
    inst->Sans()->ApplyPlan(plan, none);
    plan.DoAfterApply(none);
    EXPECT_EQ(inst->Sans()->Count(), 0);
    for (const auto &s : *inst->Students())
        EXPECT_TRUE(s->Sans().empty());
    expectBookStructureMatchesModel(*inst);
    EXPECT_EQ(inst->EVBook()->Evaluation(), withoutGroups);
}

TEST(SansPlan, RefusesWhatDoesNotFit)
{
    auto inst = tenStudents(false);
    TSan *g = inst->Sans()->Add(members(*inst, {1, 2}));
    auto other = tenStudents(false);

    TSansPlan foreign(other.get());
    std::vector<TSan *> added;
    EXPECT_THROW(inst->Sans()->ApplyPlan(foreign, added), FbError);

    TSansPlan plan(inst.get());
    plan.AddItem(members(*other, {3, 4}));  // students of another task
    EXPECT_THROW(inst->Sans()->ApplyPlan(plan, added), FbError);
    EXPECT_EQ(groupsOf(*inst), QStringList{"1,2"});

    TSansPlan stale(inst.get());
    stale.DelItem(stale.存续SanToAfterInfo(g));
    inst->Sans()->ApplyPlan(stale, added);
    EXPECT_THROW(inst->Sans()->ApplyPlan(stale, added), FbError);  // not paired up since
    EXPECT_TRUE(groupsOf(*inst).isEmpty());
}

namespace {

// Names with their readings: 1–2 sound alike (ZH/Z), 3–4 too (L/N, ing/in), 5–7 have no
// reading, 8 differs from 1 in its final, 9's reading holds a syllable no dictionary has,
// 10 has one syllable more than 3.
std::unique_ptr<TInst> namedStudents(bool readings)
{
    EngineSettings settings;
    settings.XingmingYinEnabled = readings;
    TaskBuilder b(settings);
    b.tracks(2);
    const std::pair<const char *, const char *> names[] = {
        {"张三", "ZHang San"}, {"臧三", "Zang San"}, {"李明", "Li Ming"}, {"倪敏", "Ni Min"}, {"王五", ""},
        {"赵六", ""},          {"钱七", ""},         {"张飒", "ZHang Sa"}, {"某某", "Zhang Sann"}, {"李明明", "Li Ming Ming"},
    };
    for (const auto &[name, reading] : names) {
        StudentRecord r;
        r.xingming = QString::fromUtf8(name);
        r.xingmingYin = QString::fromUtf8(reading);
        b.record(r);
    }
    return b.build();
}

} // namespace

TEST(HomonymSans, GroupsOfNamesThatSoundAlike)
{
    auto inst = namedStudents(true);
    inst->Sans()->Add(members(*inst, {5, 6}));
    TSansPlan plan(inst.get());
    Result<HomonymSansOutcome<TSanInfo>> outcome = addHomonymSanInfos(plan);
    ASSERT_TRUE(outcome) << outcome.message().toStdString();
    ASSERT_EQ(outcome->added.size(), 2u);
    EXPECT_EQ(outcome->added[0]->GetAsString(true), QStringLiteral("1张三,2臧三"));
    EXPECT_EQ(outcome->added[1]->GetAsString(false), QStringLiteral("3,4"));
    EXPECT_EQ(plan.NewItems(), outcome->added);
    ASSERT_EQ(outcome->leftOut.size(), 1);
    EXPECT_EQ(outcome->leftOut[0].studentIndex, 8);
    EXPECT_EQ(outcome->leftOut[0].name, QStringLiteral("某某"));
    EXPECT_EQ(groupsOf(*inst), QStringList{"5,6"});  // the plan is not applied yet

    // The command line applies them at once, after the groups the task has.
    Result<HomonymSansOutcome<TSan>> applied = applyHomonymSans(*inst);
    ASSERT_TRUE(applied);
    EXPECT_EQ(groupsOf(*inst), (QStringList{"5,6", "1,2", "3,4"}));
    EXPECT_EQ(applied->added, (std::vector<TSan *>{inst->Sans()->at(1), inst->Sans()->at(2)}));
    EXPECT_EQ(applied->leftOut.size(), 1);
    expectFlagsMatchMembers(*inst);
    expectBookStructureMatchesModel(*inst);
}

TEST(HomonymSans, NeedsReadingsFromTheStart)
{
    auto inst = namedStudents(false);
    TSansPlan plan(inst.get());
    Result<HomonymSansOutcome<TSanInfo>> outcome = addHomonymSanInfos(plan);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.message(), QStringLiteral("使用本功能需要在新建任务时启用“同名同音易混读音自动识别”"));
    EXPECT_EQ(plan.Count(), 0);
    EXPECT_FALSE(applyHomonymSans(*inst));
    EXPECT_EQ(inst->Sans()->Count(), 0);
}
