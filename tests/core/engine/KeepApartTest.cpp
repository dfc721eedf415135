// Keep-apart groups as hard rules of the division run: never two members in one class
// when the run has a choice, and a clear word when it has none.

#include "engine/KeepApart.h"
#include "engine/TEVBook.h"
#include "model/RandomSource.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::classesOf;
using fb::test::run;
using fb::test::settleAll;
using fb::test::variedTask;

namespace {

void addGroup(TInst &inst, const std::vector<int> &members)
{
    TSanInfo info;
    for (int m : members)
        info.Add(inst.Students()->at(m));
    inst.Sans()->Add(info);
}

// 林涛 and 凌涛 sound alike and must not share a class. Each is at 80; with 100 and 60 the
// class means are perfectly balanced only when the two are together, and a tight mean
// tolerance makes that worth far more to the evaluation than the group's own item.
std::unique_ptr<TInst> homonymPair(EngineSettings settings = {})
{
    settings.CK_Maverage_班均SD = 0.05;
    auto inst = TaskBuilder(settings).tracks(2).subject("语文")
                    .student("林涛", {"80"}).student("凌涛", {"80"}).student("甲", {"100"}).student("乙", {"60"})
                    .build();
    addGroup(*inst, {0, 1});
    return inst;
}

} // namespace

TEST(KeepApart, HomonymPairIsSeparatedAgainstTheMeans)
{
    // Without the rule the best evaluation puts them together: check that this fixture
    // really tempts the run.
    {
        auto inst = homonymPair();
        settleAll(*inst, {0, 0, 1, 1});
        const double together = inst->EVBook()->Evaluation();
        inst->TurnToUnexecuted();
        settleAll(*inst, {0, 1, 0, 1});
        EXPECT_GT(together, inst->EVBook()->Evaluation());
    }
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        auto inst = homonymPair();
        const DivisionRunReport report = run(*inst, 0, seed);
        const std::vector<int> classes = classesOf(*inst);
        EXPECT_NE(classes[0], classes[1]);
        EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings.join('\n').toStdString();
        EXPECT_TRUE(KeepApart(*inst).brokenGroups().empty());
    }
}

TEST(KeepApart, RulesOfPlacementAndExchange)
{
    // Class 1: 林涛, 甲; class 2: 凌涛, 乙, 丙 (a second group: 甲 and 丙).
    auto inst = TaskBuilder().tracks(2)
                    .student("林涛", {}).student("凌涛", {}).student("甲", {}).student("乙", {}).student("丙", {})
                    .build();
    addGroup(*inst, {0, 1});
    addGroup(*inst, {2, 4});
    settleAll(*inst, {0, 1, 0, 1, 1});
    const KeepApart rules(*inst);
    TStudent *lin = inst->Students()->at(0);
    TStudent *ling = inst->Students()->at(1);
    TStudent *jia = inst->Students()->at(2);
    TStudent *yi = inst->Students()->at(3);
    TStudent *bing = inst->Students()->at(4);
    EXPECT_FALSE(rules.allowsPlacement(*lin, *inst->Bans()->at(1)));
    EXPECT_TRUE(rules.allowsPlacement(*yi, *inst->Bans()->at(0)));
    EXPECT_FALSE(rules.allowsExchange(*lin, *yi));   // 林涛 would join 凌涛
    EXPECT_TRUE(rules.allowsExchange(*lin, *ling));  // the two members only change places
    EXPECT_FALSE(rules.allowsExchange(*jia, *yi));   // 甲 would join 丙
    EXPECT_TRUE(rules.allowsExchange(*jia, *bing));
    EXPECT_FALSE(rules.allowsExchange(*yi, *lin));   // the same exchange seen from the other side
    EXPECT_TRUE(rules.brokenGroups().empty());
    EXPECT_FALSE(rules.isCrowded(*lin));
}

TEST(KeepApart, GroupsThatCannotBeKeptApartAreNamed)
{
    struct Case {
        const char *name;
        std::vector<QString> bwk;  // per student: "" or "限定"
        std::vector<int> group;
        QString why;
    };
    const Case cases[] = {
        {"more members than classes", {"", "", "", ""}, {0, 1, 2}, QStringLiteral("成员3人多于班级数2")},
        {"presets in one class", {"限定", "限定", "", ""}, {0, 1}, QStringLiteral("限定学生预设在同一班")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskBuilder b;
        b.tracks(2);
        for (int i = 0; i < 4; ++i)
            b.student(QStringLiteral("s%1").arg(i), {}, {}, c.bwk[std::size_t(i)],
                      c.bwk[std::size_t(i)].isEmpty() ? QString() : QStringLiteral("1"));
        auto inst = b.build();
        addGroup(*inst, c.group);
        const DivisionRunReport report = run(*inst, 0);
        ASSERT_EQ(report.warnings.size(), 1) << report.warnings.join('\n').toStdString();
        EXPECT_TRUE(report.warnings[0].startsWith(QStringLiteral("互斥分散组1未能分开(") + c.why))
            << report.warnings[0].toStdString();
    }
}

TEST(KeepApart, NoGroupBrokenInVariedTasks)
{
    // One group in ten students, 2–3 members each, against means, segments and categories.
    for (std::uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE(seed);
        auto inst = variedTask(seed, 240, 12, pvs计数);
        // A group whose members are presets in one class cannot be kept apart; the varied
        // tasks have none.
        const DivisionRunReport report = run(*inst, 0, seed);
        EXPECT_TRUE(KeepApart(*inst).brokenGroups().empty());
        // Segments a met wish leaves two apart are named too; no group is.
        EXPECT_TRUE(report.warnings.filter(QStringLiteral("互斥")).isEmpty()) << report.warnings.join('\n').toStdString();
    }
}
