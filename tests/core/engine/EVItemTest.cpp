// Key values and evaluations of each kind of evaluation item on small placed tasks.

#include "engine/TEVBook.h"
#include "engine/TEVItem.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::settleAll;

namespace {

// Tolerance 1 mark for class means, so that expected evaluations are easy to read.
EngineSettings oneMark()
{
    EngineSettings settings;
    settings.CK_Maverage_班均SD = 1.0;
    settings.PC0E_Mspread = 0.0;  // the class-mean item alone
    return settings;
}

// Indexes are positions in this instance's student list, so the result holds that instance's own
// students and belongs in a group of the same instance.
TSanInfo membersOf(TInst &inst, std::initializer_list<int> indexes)
{
    TSanInfo info;
    for (int i : indexes)
        info.Add(inst.Students()->at(i));
    return info;
}

} // namespace

// Means of 85 and 65 lie 10 either side of 75, so the deviation is the square root of (100 + 100)
// / 2 = 10; the divisor is the number of classes.
TEST(EVMaverage, StandardDeviationOfClassMeans)
{
    auto inst = TaskBuilder(oneMark()).tracks(2).subject("语文").student("a", {"90"}).student("b", {"80"})
                    .student("c", {"70"}).student("d", {"60"}).build();
    // One class index per student, in the order the students were added: a and b go to the first
    // class, c and d to the second.
    settleAll(*inst, {0, 0, 1, 1});
    TEVMaverage *item = inst->MSubjects()->at(0)->EV()->Maverage;
    EXPECT_EQ(item->Settled各班涉评人数Array(), (std::vector<int>{2, 2}));
    EXPECT_EQ(item->Settled各班积值Array(), (std::vector<double>{170, 130}));
    EXPECT_DOUBLE_EQ(item->GetKeyValue(), 10.0);
    EXPECT_EQ(item->Settled各班均值Array(), (std::vector<double>{85, 65}));
    EXPECT_DOUBLE_EQ(item->GetMaxDValueOfSettled各班均值Array(), 20.0);
    EXPECT_DOUBLE_EQ(item->GetMaxDValueOfSettled各班积值Array(), 40.0);
    // The mean absolute deviation equals the standard deviation here only because two classes
    // always lie equally far from their midpoint.
    EXPECT_DOUBLE_EQ(item->GetADOfSettled各班均值Array(), 10.0);
    // Tolerance 1, weight 1: relative deviation 10, evaluation 1 − 1000.
    EXPECT_DOUBLE_EQ(item->相对偏差(), 10.0);
    EXPECT_DOUBLE_EQ(item->Evaluation(), -999.0);
    EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), -999.0);
}

// A mark of 0 is a mark. Means of 0 and 80 give a deviation of 40; were a treated as unmarked, the
// first class would take the subject average of 80 and the key value would be 0.
TEST(EVMaverage, ZeroMarkCountsButAddsNothing)
{
    auto inst = TaskBuilder().tracks(2).subject("语文").student("a", {"0"}).student("b", {"80"}).build();
    settleAll(*inst, {0, 1});
    TEVMaverage *item = inst->MSubjects()->at(0)->EV()->Maverage;
    EXPECT_EQ(item->Settled各班涉评人数Array(), (std::vector<int>{1, 1}));
    EXPECT_DOUBLE_EQ(item->GetKeyValue(), 40.0);
}

TEST(EVMaverage, ClassWithoutMarkedStudentsTakesTheSubjectAverage)
{
    // Class 2 holds only a student without a mark: its mean is the subject average (75),
    // never 0/0.
    auto inst = TaskBuilder(oneMark()).tracks(2).subject("语文").student("a", {"90"}).student("b", {"60"})
                    .student("c", {""}).build();
    settleAll(*inst, {0, 0, 1});
    TEVMaverage *item = inst->MSubjects()->at(0)->EV()->Maverage;
    EXPECT_EQ(item->Settled各班涉评人数Array(), (std::vector<int>{2, 0}));
    // The substituted mean equals the average, so an empty class adds no deviation.
    EXPECT_EQ(item->GetKeyValue(), 0.0);
    EXPECT_EQ(item->Settled各班均值Array(), (std::vector<double>{75, 75}));
    EXPECT_TRUE(std::isfinite(inst->EVBook()->Evaluation()));
    // Now each class has one marked student. The unmarked c in the second class must not pull its
    // mean below 60, and the deviation becomes 15.
    inst->Students()->at(1)->MoveTo(inst->Bans()->at(1));
    EXPECT_EQ(item->Settled各班均值Array(), (std::vector<double>{90, 60}));
    EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), 1.0 - 15.0 * 15.0 * 15.0);
}

TEST(EVItems, KeyValueOfEachCountingItem)
{
    // Eight students in two classes; the first four are 男 and members of the group.
    struct Case {
        const char *name;
        std::vector<int> classOf;
        double divisionKey;  // SD of per-class 男 counts
        double sanKey;       // same, but 0 once the counts differ by less than 2
    };
    // Group members and 男 students are the same four, so both items see the counts 2 and 2, 3 and
    // 1, or 4 and 0. The average is 2, which gives deviations of 0, 1 and 2.
    const Case cases[] = {
        {"even", {0, 1, 0, 1, 0, 1, 0, 1}, 0.0, 0.0},
        {"three and one", {0, 0, 0, 1, 1, 1, 0, 1}, 1.0, 1.0},
        {"all four together", {0, 0, 0, 0, 1, 1, 1, 1}, 2.0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskBuilder b;
        b.tracks(2).division("性别");
        for (int i = 0; i < 8; ++i)
            b.student(QStringLiteral("s%1").arg(i), {}, {i < 4 ? "男" : "女"});
        auto inst = b.build();
        inst->Sans()->Add(membersOf(*inst, {0, 1, 2, 3}));
        settleAll(*inst, c.classOf);
        TEVDivisionItem *male = inst->DSubjects()->at(0)->DivisionItems()->at(0)->EV();
        TEVSan *san = inst->Sans()->at(0)->EV();
        EXPECT_DOUBLE_EQ(male->GetKeyValue(), c.divisionKey);
        EXPECT_DOUBLE_EQ(san->GetKeyValue(), c.sanKey);
        // The total over all classes, which does not depend on how the students are placed.
        EXPECT_DOUBLE_EQ(male->Settled积数(), 4.0);
        // Tolerance (4 / 2 / 10 + 1) × 0.125 = 0.15 for both.
        EXPECT_DOUBLE_EQ(male->GetCK(), 0.15);
        EXPECT_DOUBLE_EQ(san->GetCK(), 0.15);
        // The score is 1 minus the cube of key value over tolerance: a key of 0 scores 1, while a
        // key of 1 already scores about −295.
        EXPECT_DOUBLE_EQ(male->Evaluation(), 1.0 - std::pow(c.divisionKey / 0.15, 3));
    }
}

TEST(EVSan, CountsDifferingByLessThanTwoScorePerfect)
{
    struct Case {
        const char *name;
        int tracks;
        std::vector<int> memberClasses;
        double key;
    };
    // Counts of 2 and 1 have a plain deviation of 0.5, yet no division of three members into two
    // classes does better, so the key is 0. A difference of exactly 2 is not forgiven: 2 and 0
    // give 1. For 3, 1 and 0 the average is 4/3, and the squared distances are 25/9, 1/9 and 16/9.
    const Case cases[] = {
        {"two members apart", 2, {0, 1}, 0.0},
        {"two members together", 2, {0, 0}, 1.0},
        {"three in two classes: 2 and 1", 2, {0, 0, 1}, 0.0},
        {"four in three classes: 3, 1, 0", 3, {0, 0, 0, 1}, std::sqrt((25.0 / 9 + 1.0 / 9 + 16.0 / 9) / 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskBuilder b;
        b.tracks(c.tracks);
        const int n = int(c.memberClasses.size());
        for (int i = 0; i < n; ++i)
            b.student(QStringLiteral("s%1").arg(i), {});
        auto inst = b.build();
        TSanInfo info;
        for (int i = 0; i < n; ++i)
            info.Add(inst->Students()->at(i));
        inst->Sans()->Add(info);
        settleAll(*inst, c.memberClasses);
        EXPECT_DOUBLE_EQ(inst->Sans()->at(0)->EV()->GetKeyValue(), c.key);
    }
}

TEST(EVMexpara, CountsSegmentStudentsPerClass)
{
    // Marks 100 90 80 70 | 30 20 10 0: the top four form one high segment.
    EngineSettings byMark;
    byMark.PBStyle = pbs分值;
    TaskBuilder b(byMark);
    b.tracks(2).subject("总分");
    for (const char *m : {"100", "90", "80", "70", "30", "20", "10", "0"})
        b.student("x", {m});
    auto inst = b.build();
    TMSubject *subject = inst->MSubjects()->at(0);
    // The segments overlap on purpose: 100 and 90 belong to both. Both bounds are inclusive,
    // otherwise the students at 100, 90 and 70 would drop out of the counts below.
    TMexpara *top = subject->MextremeSide(meH)->Mexparas()->Add(
        TMexparaInfo{false, "前2人", TMPInterval::ByMark(100, true, 90, true)});
    TMexpara *all = subject->MextremeSide(meH)->Mexparas()->Add(
        TMexparaInfo{false, "前4人", TMPInterval::ByMark(100, true, 70, true)});
    // The first class gets 100, 90, 80 and 30, the second 70, 20, 10 and 0.
    settleAll(*inst, {0, 0, 0, 1, 0, 1, 1, 1});
    TEVMexpara *topEV = top->EV();
    TEVMexpara *allEV = all->EV();
    ASSERT_NE(topEV, nullptr);
    ASSERT_NE(allEV, nullptr);
    EXPECT_EQ(topEV->Settled各班积数Array(), (std::vector<double>{2, 0}));
    EXPECT_EQ(allEV->Settled各班积数Array(), (std::vector<double>{3, 1}));
    // Every marked student is counted in every segment's class counts.
    EXPECT_EQ(allEV->Settled各班涉评人数Array(), (std::vector<int>{4, 4}));
    // Counts of 2 and 0 lie 1 away from their average of 1.
    EXPECT_DOUBLE_EQ(topEV->GetKeyValue(), 1.0);
    // Average 50; side mean distance (50+40+30+20)/4 = 35; top segment 45: r = 45/35.
    EXPECT_DOUBLE_EQ(topEV->ratioToSide(), 45.0 / 35.0);
    // Two segment students over two classes give 1.1 × 0.125 = 0.1375; dividing by the ratio
    // tightens it to about 0.107, so a more extreme segment is judged more strictly.
    EXPECT_DOUBLE_EQ(topEV->GetCK(), (2.0 / 2 / 10 + 1) * 0.125 / (45.0 / 35.0));
    // This segment is the whole high side, so its ratio is 1 and the tolerance stays at 0.15.
    EXPECT_DOUBLE_EQ(allEV->GetCK(), (4.0 / 2 / 10 + 1) * 0.125);

    // By target value the weight is the distance over the segment's mean distance; the class
    // sums are still counted in students, and the tolerance is the count one, untightened.
    inst->TurnToUnexecuted();
    inst->SetPVS(pvs拟值);
    settleAll(*inst, {0, 0, 0, 1, 0, 1, 1, 1});
    // Weights are kept to 2⁻²⁰.
    EXPECT_NEAR(topEV->Settled各班积数Array()[0], 50.0 / 45.0 + 40.0 / 45.0, 1e-6);
    EXPECT_DOUBLE_EQ(topEV->GetCK(), (2.0 / 2 / 10 + 1) * 0.125);
    EXPECT_DOUBLE_EQ(allEV->GetCK(), (4.0 / 2 / 10 + 1) * 0.125);
}

// The wished class is written as a number from 1, so "1" is class index 0. The student without a
// wish is not counted among those involved.
TEST(EVWishMeet, RateOfWishStudentsOutsideTheirClass)
{
    TaskBuilder b;
    b.tracks(3);
    for (int i = 0; i < 4; ++i)
        b.student(QStringLiteral("w%1").arg(i), {}, {}, "优先", "1");
    b.student("free", {});
    auto inst = b.build();
    TEVWishMeet *wish = inst->EVBook()->WishMeet();
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(wish->GetNOSInvolved(), 4);
    // The first two wish students are in their class, the third and fourth are not: 2 of 4.
    settleAll(*inst, {0, 0, 1, 2, 1});
    EXPECT_EQ(wish->Settled涉评人数(), 4);
    EXPECT_EQ(wish->Settled失望人数(), 2);
    EXPECT_DOUBLE_EQ(wish->Settled失望率(), 0.5);

    // Between two classes that are both not its preset class: unchanged.
    const double before = inst->EVBook()->Evaluation();
    inst->Students()->at(2)->MoveTo(inst->Bans()->at(2));
    EXPECT_EQ(wish->Settled失望人数(), 2);
    // Exact equality is fair here, as the task has no subjects, categories or groups whose items
    // the move could alter.
    EXPECT_EQ(inst->EVBook()->Evaluation(), before);
    // Into its preset class: one fewer.
    inst->Students()->at(2)->MoveTo(inst->Bans()->at(0));
    // Only the fourth wish student is still outside: 1 of 4.
    EXPECT_DOUBLE_EQ(wish->Settled失望率(), 0.25);
}

TEST(EVItems, KeyValueEqualToToleranceScoresZero)
{
    EngineSettings settings;
    settings.CK_Maverage_班均SD = 10.0;
    // Without the spread item, the book's evaluation below is that of the class means alone.
    settings.PC0E_Mspread = 0.0;
    auto inst = TaskBuilder(settings).tracks(2).subject("语文").student("a", {"90"}).student("b", {"80"})
                    .student("c", {"70"}).student("d", {"60"}).build();
    // Means of 85 and 65 give a key value of 10, equal to the tolerance: 1 − 1³ = 0.
    settleAll(*inst, {0, 0, 1, 1});
    EXPECT_EQ(inst->MSubjects()->at(0)->EV()->Maverage->Evaluation(), 0.0);
    // Doubling the weight halves PC0: the same deviation costs more.
    ASSERT_TRUE(inst->PC0EBook()->SetValues(1, 2, 1, 1, 1, 1, true));
    // The relative deviation is now 2, so the score is 1 − 2³ = −7, and it is seen without
    // settling anyone again.
    EXPECT_DOUBLE_EQ(inst->EVBook()->Evaluation(), -7.0);
    EXPECT_FALSE(inst->PC0EBook()->SetValues(1, 0, 1, 1, 1, 1, true));
    EXPECT_FALSE(inst->PC0EBook()->SetValues(1, 1, 1, std::nan(""), 1, 1, true));
    // A refused call must store nothing: the last one carried a valid 1 in this position, and the
    // earlier 2 still stands.
    EXPECT_EQ(inst->PC0EBook()->Maverage(), 2.0);
}

// With one class nothing can differ between classes, and every wish is for that class, so each
// item has a key value of 0.
TEST(EVItems, OneClassScoresOneEverywhere)
{
    TaskBuilder b;
    b.tracks(1).subject("语文").subject("数学").total("总分", {"语文", "数学"}).division("性别");
    // The two marks of student i sum to 140 + i, all distinct, so the segments by order have no
    // ties to settle.
    for (int i = 0; i < 12; ++i)
        b.student(QStringLiteral("s%1").arg(i), {QString::number(50 + i * 4), QString::number(90 - i * 3)},
                  {i % 3 ? "男" : "女"}, i % 4 ? "" : "优先", i % 4 ? "" : "1");
    auto inst = b.build();
    TMSubject *total = inst->MSubjects()->at(2);
    total->MextremeSide(meH)->Mexparas()->Add(TMexparaInfo{false, "前3人", TMPInterval::ByOrder(1, true, 3, true)});
    total->MextremeSide(meL)->Mexparas()->Add(TMexparaInfo{false, "后3人", TMPInterval::ByOrder(1, true, 3, true)});
    inst->Sans()->Add(membersOf(*inst, {0, 1, 2}));
    settleAll(*inst, std::vector<int>(12, 0));
    // wish, 3 class means, 3 spreads, 2 segments, 2 division values, 1 group
    ASSERT_EQ(inst->EVBook()->Count(), 12);
    for (const auto &item : inst->EVBook()->Items()) {
        // An item without settled students stays out of the book's sum, so this must hold for the
        // total to reach 12.
        EXPECT_GT(item->Settled涉评人数(), 0);
        EXPECT_EQ(item->Evaluation(), 1.0);
    }
    EXPECT_EQ(inst->EVBook()->Evaluation(), 12.0);
}
