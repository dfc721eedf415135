/*
 * Tests what a subject derives from its students: mark items with ranks, the average and the high
 * and low sides around it, computed totals, and the counted values of a division. Most tests build
 * a small task and read the derived figures straight away, because build() leaves them ready.
 * Others start without students and drive the item list or the term comparison directly. The
 * expected numbers are small enough to recompute by hand, so a change to the input marks means a
 * change to the expectations too.
 */
#include "engine/TMextremeSide.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;

TEST(MarkItems, CompetitionRanks)
{
    auto inst = TaskBuilder().tracks(2).subject("语文").student("甲", {"90"}).student("乙", {"85"}).student("丙", {"90"}).build();
    const TMarkItems &items = *inst->MSubjects()->at(0)->MarkItems();
    // Three students but two items, since equal marks share one item.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->Mark(), 90.0);
    EXPECT_EQ(items[0]->TiedItems().Count(), 2);
    EXPECT_EQ(items[0]->OrderHL(), 1);
    // Two students stand ahead of 85, so its rank is 3 and rank 2 is left out. From the bottom 85
    // is 1, and the shared 90 comes right after it as 2.
    EXPECT_EQ(items[1]->OrderHL(), 3);
    EXPECT_EQ(items[0]->OrderLH(), 2);
    EXPECT_EQ(items[1]->OrderLH(), 1);
    // Tied students in task order.
    EXPECT_EQ(items[0]->TiedItems()[0]->Xingming(), QStringLiteral("甲"));
    EXPECT_EQ(items[0]->TiedItems()[1]->Xingming(), QStringLiteral("丙"));
}

TEST(MarkItems, OrderedHighestFirstWithInsertPositions)
{
    auto inst = TaskBuilder().tracks(1).subject("语文").build();
    TMarkItems &items = *inst->MSubjects()->at(0)->MarkItems();
    TMarkItem *found = nullptr;
    int pos = -1;
    EXPECT_FALSE(items.FindItem(50, found, pos));
    // A failed search still sets the position where the mark would have to be inserted, which is 0
    // in an empty list.
    EXPECT_EQ(pos, 0);
    // With true, GetItem creates a missing item at its place. The second 90 finds the existing
    // one, so five calls leave four items.
    for (double m : {70.0, 90.0, 80.0, 90.0, 60.5})
        items.GetItem(m, true);
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items[0]->Mark(), 90.0);
    EXPECT_EQ(items[3]->Mark(), 60.5);
    EXPECT_FALSE(items.FindItem(75, found, pos));
    // The order is 90, 80, 70, 60.5. A mark of 75 belongs before 70 at index 2, and 10 belongs
    // after the last, at a position equal to Count().
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(items.FindItem(10, found, pos));
    EXPECT_EQ(pos, 4);
    try {
        // With false nothing is created: a missing mark throws, and the message carries the mark
        // in full.
        items.GetItem(75.25, false);
        ADD_FAILURE();
    } catch (const FbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TMarkItems.GetItem(75.25)"));
    }
}

TEST(MSubject, AverageDeviationAndTheMiddleItem)
{
    // Marks 90, 80, 70: average 80, the item 80 is neither high nor low.
    auto inst = TaskBuilder().tracks(2).subject("语文").student("a", {"90"}).student("b", {"80"}).student("c", {"70"}).build();
    const TMSubject &s = *inst->MSubjects()->at(0);
    EXPECT_DOUBLE_EQ(s.Maverage(), 80.0);
    EXPECT_DOUBLE_EQ(s.MarkSUM(), 240.0);
    // The squared deviations are 100, 0 and 100, divided by all three students. The tolerance
    // allows for rounding in the root.
    EXPECT_NEAR(s.MarkSd(), std::sqrt(200.0 / 3.0), 1e-12);
    // Three students with a mark over two classes.
    EXPECT_DOUBLE_EQ(s.单班理想涉评人数(), 1.5);
    const TMarkItem &middle = *s.MarkItems()->at(1);
    // A mark equal to the average lies on neither side, so it has no rank there. Asking for one is
    // an error and does not return 0.
    EXPECT_EQ(middle.MextremeKind(), me0);
    EXPECT_EQ(middle.Mextreme(), 0.0);
    try {
        (void)middle.OrderMEX();
        ADD_FAILURE();
    } catch (const FbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TMarkItem.GetMEOrder"));
    }
    EXPECT_EQ(s.MarkItems()->at(0)->MextremeKind(), meH);
    EXPECT_EQ(s.MarkItems()->at(0)->OrderMEX(), 1);
    EXPECT_EQ(s.MarkItems()->at(2)->OrderMEX(), 1);  // rank from the bottom
    // Sides: one student each, mean distance ±10.
    EXPECT_EQ(s.MextremeSide(meH)->NOA(), 1);
    EXPECT_DOUBLE_EQ(s.MextremeSide(meH)->MextremeAVG(), 10.0);
    EXPECT_DOUBLE_EQ(s.MextremeSide(meL)->MextremeAVG(), -10.0);
}

TEST(MSubject, ComputedTotalIsEmptyWhenAGeneMarkIsEmpty)
{
    // The total becomes the third subject, at index 2. Students list marks for 语文 and 数学 only,
    // because the total is computed.
    auto inst = TaskBuilder()
                    .tracks(2)
                    .subject("语文")
                    .subject("数学")
                    .total("总分", {"语文", "数学"})
                    .student("甲", {"90", "80"})
                    .student("乙", {"70", ""})
                    .build();
    const TMSubject &total = *inst->MSubjects()->at(2);
    EXPECT_EQ(total.MSubjectKind(), mskXK);
    EXPECT_FALSE(total.MarkValueAllowEdit());
    EXPECT_EQ(inst->Students()->at(0)->MSubjects()[2].MarkValue, 170.0);
    // 70 plus an empty mark stays empty. Counting it as 70 would rank 乙 among complete totals, so
    // the student is left out of the total's students altogether.
    EXPECT_TRUE(inst->Students()->at(1)->MSubjects()[2].MarkIsNull);
    ASSERT_EQ(total.NOS(), 1);
    EXPECT_EQ(total.Students()[0]->Xingming(), QStringLiteral("甲"));
    // Reverse links from the genes.
    EXPECT_EQ(inst->MSubjects()->at(0)->XKsDirectBasedMe().size(), 1u);
    // A gene cannot go while the total depends on it.
    EXPECT_THROW(inst->MSubjects()->RemoveItem(inst->MSubjects()->at(0)), FbError);
}

TEST(MSubject, SubjectWithoutMarksStaysFinite)
{
    // 体育 has no mark from either student, so averages and deviations have zero students to divide
    // by and must come out as 0 instead of NaN.
    auto inst = TaskBuilder().tracks(2).subject("语文").subject("体育").student("甲", {"90", ""}).student("乙", {"80", ""}).build();
    const TMSubject &empty = *inst->MSubjects()->at(1);
    EXPECT_EQ(empty.NOS(), 0);
    EXPECT_EQ(empty.Maverage(), 0.0);
    EXPECT_EQ(empty.MarkSd(), 0.0);
    EXPECT_EQ(empty.MarkItems()->Count(), 0);
    EXPECT_EQ(empty.MextremeSide(meH)->MextremeAVG(), 0.0);
    EXPECT_EQ(empty.MextremeSide(meL)->NOA(), 0);
}

TEST(MSubject, CompareCalcTerms)
{
    auto inst = TaskBuilder().tracks(1).subject("a").subject("b").subject("c").build();
    TMSubject *a = inst->MSubjects()->at(0);
    TMSubject *b = inst->MSubjects()->at(1);
    TMSubject *c = inst->MSubjects()->at(2);
    TAIntegers added, deleted, upd1, upd2;
    EXPECT_TRUE(TMSubject::CompareXKCalcTerms({{a, 1}, {b, 1}}, {{a, 1}, {b, 1}}, added, deleted, upd1, upd2));
    // The results are positions. c is new at 1 in the second list, a is gone from 0 in the first,
    // and b is in both with another number, so its place is given once for each list: 1 and 0.
    EXPECT_FALSE(TMSubject::CompareXKCalcTerms({{a, 1}, {b, 1}}, {{b, 2}, {c, 1}}, added, deleted, upd1, upd2));
    EXPECT_EQ(added, TAIntegers{1});
    EXPECT_EQ(deleted, TAIntegers{0});
    EXPECT_EQ(upd1, TAIntegers{1});
    EXPECT_EQ(upd2, TAIntegers{0});
    int at = -1;
    // a occurs at 0 and at 2, and the later position is returned.
    EXPECT_TRUE(TMSubject::FindGeneInXKMSubjectCalcTerms({{a, 1}, {b, 1}, {a, 2}}, a, at));
    EXPECT_EQ(at, 2);
}

TEST(DivisionItems, CountedInOrderOfAppearanceIgnoringLatinCase)
{
    TaskBuilder b;
    b.tracks(8).division("性别").division("来源");
    // Each row is one student: first the 性别 value, then the 来源 value. The fourth has an empty 性别.
    const char *values[][2] = {{"男", "a"}, {"女", "A"}, {"男", "b"}, {"", "B"}};
    for (auto &v : values)
        b.student("x", {}, {v[0], v[1]});
    auto inst = b.build();
    const TDivisionItems &sex = *inst->DSubjects()->at(0)->DivisionItems();
    ASSERT_EQ(sex.Count(), 2);
    EXPECT_EQ(sex[0]->Division(), QStringLiteral("男"));
    EXPECT_EQ(sex[0]->NOA(), 2);
    EXPECT_EQ(sex[1]->NOA(), 1);
    // Two holders among four students: the one with the empty value still counts in the divisor.
    // The deviation is that of a yes-or-no value, √(0.5 × 0.5) = 0.5.
    EXPECT_DOUBLE_EQ(sex[0]->NOAPercapita(), 0.5);
    EXPECT_DOUBLE_EQ(sex[0]->SD(), 0.5);
    EXPECT_EQ(inst->Students()->at(3)->DSubjects()[0].DivisionedItem, nullptr);
    const TDivisionItems &origin = *inst->DSubjects()->at(1)->DivisionItems();
    ASSERT_EQ(origin.Count(), 2);  // a/A and b/B are one value each
    EXPECT_EQ(origin[0]->NOA(), 2);
    // The answer is 2 although both values are one character long.
    EXPECT_EQ(inst->DSubjects()->at(0)->GetMaxLengthOfDivisionItems(), 2);
    try {
        sex.GetItem(QStringLiteral("未知"));
        ADD_FAILURE();
    } catch (const FbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TDivisionItems.GetItem(未知)"));
    }
}

TEST(DivisionItems, NeedEVFollowsTheThreshold)
{
    // 40 students in 8 classes with threshold 0.5: a value needs ⌈4⌉ = 4 students.
    for (int holders : {3, 4}) {
        SCOPED_TRACE(holders);
        TaskBuilder b;
        b.tracks(8).division("特长");
        // Holders come first, so 体育 appears first and is item 0.
        for (int i = 0; i < 40; ++i)
            b.student("x", {}, {i < holders ? "体育" : "无"});
        auto inst = b.build();
        TDivisionItem *item = inst->DSubjects()->at(0)->DivisionItems()->at(0);
        EXPECT_EQ(item->NeedEV(), holders >= 4);
        if (holders >= 4) {
            EXPECT_NE(item->EVIfAny(), nullptr);
        } else {
            // Without an evaluation EVIfAny() gives null, while EV() throws; callers that are not
            // sure need the former.
            EXPECT_EQ(item->EVIfAny(), nullptr);
            EXPECT_THROW(item->EV(), FbError);
        }
    }
}
