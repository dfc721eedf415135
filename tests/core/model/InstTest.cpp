/*
 * Checks a task as a whole: how its classes are replaced, emptied and named, how note texts follow
 * the students, and how the manager owns tasks and screens their settings. The class tests build
 * generated students through task(), place them with settleAll by zero-based class index in
 * student order, and read the result from the classes, the students and the evaluation book, which
 * must agree. The manager tests start from bare settings and add no students.
 */
#include "engine/TEVBook.h"
#include "model/TBan.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::settleAll;

namespace {

std::unique_ptr<TInst> task(int students, int tracks)
{
    TaskBuilder b;
    b.tracks(tracks).subject("语文");
    // Marks run from 60 to 99 and then start over, so student 40 has 60 again like student 0.
    for (int i = 0; i < students; ++i)
        b.student(QStringLiteral("s%1").arg(i), {QString::number(60 + i % 40)});
    return b.build();
}

} // namespace

TEST(Inst, IdealClassSize)
{
    // 41 / 4: the ideal stays a fraction and is not rounded to a whole class size.
    EXPECT_DOUBLE_EQ(task(41, 4)->IdealBNOS(), 10.25);
}

TEST(Inst, SetTrackCountEqualKeepsClassesDifferentReplacesThem)
{
    auto inst = task(6, 3);
    settleAll(*inst, {0, 1, 2, 0, 1, 2});
    TBan *first = inst->Bans()->at(0);

    // An equal count leaves the class objects in place, so `first` stays valid here. It must not
    // be used after the change to 2 below.
    inst->SetTrackCount(3);
    EXPECT_EQ(inst->Bans()->at(0), first);
    EXPECT_EQ(first->NOS(), 2);
    EXPECT_EQ(inst->Students()->at(0)->SettledBan(), first);

    inst->SetTrackCount(2);
    ASSERT_EQ(inst->Bans()->Count(), 2);
    for (const auto &ban : *inst->Bans())
        EXPECT_EQ(ban->NOS(), 0);
    // No student keeps a class that is gone.
    for (const auto &s : *inst->Students())
        EXPECT_EQ(s->SettledBan(), nullptr);
    EXPECT_DOUBLE_EQ(inst->IdealBNOS(), 3.0);
    // The book has to follow the new count: two entries per item, none of them still holding
    // students of the old classes.
    const TEVItem *item = inst->EVBook()->Item(0);
    EXPECT_EQ(item->Settled各班涉评人数Array().size(), 2u);
    EXPECT_EQ(item->Settled涉评人数(), 0);
    EXPECT_THROW(inst->SetTrackCount(0), FbError);
}

TEST(Inst, TurnToUnexecutedEmptiesEveryClass)
{
    auto inst = task(8, 2);
    settleAll(*inst, {0, 1, 0, 1, 0, 1, 0, 1});
    // Alternating the marks 60 to 67 gives class averages of 63 and 64, so there is a difference
    // to evaluate before the reset.
    EXPECT_NE(inst->EVBook()->Evaluation(), 0.0);
    inst->TurnToUnexecuted();
    EXPECT_FALSE(inst->Executed());
    for (const auto &ban : *inst->Bans())
        EXPECT_EQ(ban->NOS(), 0);
    for (const auto &s : *inst->Students())
        EXPECT_EQ(s->SettledBan(), nullptr);
    for (const auto &item : inst->EVBook()->Items()) {
        EXPECT_EQ(item->Settled涉评人数(), 0);
        for (int c : item->Settled各班涉评人数Array())
            EXPECT_EQ(c, 0);
    }
    // The task can be placed again from scratch.
    settleAll(*inst, {1, 1, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(inst->Bans()->at(1)->NOS(), 4);
}

TEST(Bans, NamesAndSmallestClasses)
{
    auto inst = task(118, 12);
    EXPECT_EQ(inst->Bans()->at(0)->Name(), QStringLiteral("1班"));
    EXPECT_EQ(inst->Bans()->at(11)->Name(), QStringLiteral("12班"));

    inst->SetTrackCount(4);
    std::vector<int> classOf;
    // The sizes add up to 118, one entry for each student, so the first 30 students go to class 0,
    // the next 29 to class 1 and so on.
    for (int c = 0, sizes[] = {30, 29, 29, 30}; c < 4; ++c)
        classOf.insert(classOf.end(), std::size_t(sizes[c]), c);
    settleAll(*inst, classOf);
    EXPECT_EQ(inst->Bans()->MinNOSOfBan(), 29);
    std::vector<TBan *> bans;
    inst->Bans()->GetSpecificNOSBans(29, bans);
    ASSERT_EQ(bans.size(), 2u);
    // SN1 counts from 1: the classes at index 1 and 2 come back as 2 and 3, in class order.
    EXPECT_EQ(bans[0]->SN1(), 2);
    EXPECT_EQ(bans[1]->SN1(), 3);
}

TEST(Notes, TextsPerStudentAndWidth)
{
    StudentRecord a;
    a.notes = QStringList{QString(), QStringLiteral("住校生一名")};
    StudentRecord b;
    auto inst = TaskBuilder().tracks(1).note("甲").note("乙").record(a).record(b).build();
    EXPECT_EQ(inst->Notes()->at(0)->GetMaxLengthOfValues(), 2);  // all empty
    EXPECT_EQ(inst->Notes()->at(1)->GetMaxLengthOfValues(), 5);
    // Removing a note also takes its entry out of each student, so the second text moves to
    // position 0.
    inst->Notes()->RemoveItem(inst->Notes()->at(0));
    EXPECT_EQ(inst->Students()->at(0)->Notes().size(), 1u);
    EXPECT_EQ(inst->Students()->at(0)->Notes()[0].Value, QStringLiteral("住校生一名"));
}

TEST(InstManager, OwnsAndFreesItsTasks)
{
    TInstManager manager;
    TInst *a = manager.NewInst(EngineSettings{});
    TInst *b = manager.NewInst(EngineSettings{});
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_FALSE(a->Executed());
    EXPECT_EQ(a->PVStyle(), pvs计数);
    // Classes, a subject and an entry in Sans give the removal a task with contents to free.
    a->SetTrackCount(3);
    a->MSubjects()->NewItem(QStringLiteral("语文"));
    TSanInfo none;
    a->Sans()->Add(none);
    manager.RemoveInst(a);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Inst(0), b);
    // The pointer is stale by now and serves only as an address the manager no longer knows.
    EXPECT_THROW(manager.RemoveInst(a), FbError);
}

TEST(InstManager, RefusesSettingsThatCannotBeUsed)
{
    TInstManager manager;
    EngineSettings bad;
    bad.CK_Maverage_班均SD = 0.0;
    EXPECT_FALSE(bad.validate());
    EXPECT_TRUE(bad.validate().message().contains(QStringLiteral("CK_Maverage_班均SD")));
    EXPECT_THROW(manager.NewInst(bad), FbError);
    // A refusal must leave no half-made task behind, and the manager still takes good settings
    // afterwards.
    EXPECT_EQ(manager.Count(), 0);
    EngineSettings settings;
    settings.PBStyle = pbs分值;
    settings.XingmingYinEnabled = false;
    TInst *inst = manager.NewInst(settings);
    EXPECT_EQ(inst->PBStyle(), pbs分值);
    EXPECT_FALSE(inst->XingmingYinEnabled());
}
