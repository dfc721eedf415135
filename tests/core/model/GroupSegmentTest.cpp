/*
 * Checks the two ways a task forms groups of students: groups picked by hand (TSan) and segments
 * cut from a subject's marks by mark or rank (TMexpara). TaskBuilder makes a small task, a group
 * or segment is added, and the tests compare membership, ratios and the number of items in the
 * EVBook. Adding, changing or removing one must keep three places in step: the group itself, the
 * flags or links held by the students or mark items, and the EVBook.
 */
#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;

namespace {

// Ten students s1 to s10 without marks in a task of two tracks; student number n stands at index n
// - 1.
std::unique_ptr<TInst> tenStudents()
{
    TaskBuilder b;
    b.tracks(2);
    for (int i = 1; i <= 10; ++i)
        b.student(QStringLiteral("s%1").arg(i), {});
    return b.build();
}

// Collects students by their number counted from 1. The info refers to the task's own students, so
// the task has to stay alive while it is used.
TSanInfo infoOf(TInst &inst, std::initializer_list<int> sn1s)
{
    TSanInfo info;
    for (int sn1 : sn1s)
        info.Add(inst.Students()->at(sn1 - 1));
    return info;
}

// Asks every student about the group, in task order, so flags set on the wrong student show up as
// well as missing ones.
std::vector<bool> flags(const TInst &inst, const TSan *san)
{
    std::vector<bool> out;
    for (const auto &s : *inst.Students())
        out.push_back(s->AgreeOf(san));
    return out;
}

} // namespace

TEST(SanInfo, KeepsTaskOrder)
{
    auto inst = tenStudents();
    TSanInfo info;
    // Add returns the position the student takes in the info, not the student's place in the task.
    // Adding one who is already there returns the existing position and leaves the count at 3.
    EXPECT_EQ(info.Add(inst->Students()->at(6)), 0);
    EXPECT_EQ(info.Add(inst->Students()->at(8)), 1);  // higher than all: appended
    EXPECT_EQ(info.Add(inst->Students()->at(2)), 0);  // lower: in front
    EXPECT_EQ(info.Add(inst->Students()->at(2)), 0);  // already there
    EXPECT_EQ(info.Count(), 3);
    // false lists the task numbers alone, true puts the name after each number: student 3 named s3
    // gives "3s3".
    EXPECT_EQ(info.GetAsString(false), QStringLiteral("3,7,9"));
    EXPECT_EQ(info.GetAsString(true), QStringLiteral("3s3,7s7,9s9"));
    auto copy = TSanInfo::CreateCopyOf(info);
    EXPECT_TRUE(copy->CheckIsEqualToAnother(info));
}

TEST(Sans, MembershipFlagsFollowAddAndRemove)
{
    auto inst = tenStudents();
    TSan *first = inst->Sans()->Add(infoOf(*inst, {3, 7}));
    std::vector<bool> expected(10, false);
    expected[2] = expected[6] = true;
    EXPECT_EQ(flags(*inst, first), expected);
    EXPECT_NE(first->EV(), nullptr);
    // Two of ten students are members, so the mean is 0.2. For the deviation, eight students lie
    // 0.2 away (0.04 squared) and two lie 0.8 away (0.64 squared): 1.6 / 10 = 0.16, whose root is
    // 0.4.
    EXPECT_DOUBLE_EQ(first->NOAPercapita(), 0.2);
    EXPECT_DOUBLE_EQ(first->SD(), std::sqrt((8 * 0.04 + 2 * 0.64) / 10));

    // A second group inserted in front; the first keeps its flags at its new position.
    TSan *second = inst->Sans()->Add(infoOf(*inst, {1}), 0);
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(flags(*inst, first), expected);
    EXPECT_TRUE(inst->Students()->at(0)->AgreeOf(second));

    // Counted while both groups exist; removing one has to take exactly its own item out of the
    // book.
    const int items = inst->EVBook()->Count();
    inst->Sans()->Remove(second);
    EXPECT_EQ(inst->EVBook()->Count(), items - 1);
    EXPECT_EQ(flags(*inst, first), expected);
    // A student holds one entry per group, member or not. One group is left, so the size is 1 for
    // all ten.
    for (const auto &s : *inst->Students())
        EXPECT_EQ(s->Sans().size(), 1u);
    inst->Sans()->Remove(first);
    for (const auto &s : *inst->Students())
        EXPECT_TRUE(s->Sans().empty());
}

TEST(Sans, DoChangeMovesTheFlags)
{
    auto inst = tenStudents();
    TSan *san = inst->Sans()->Add(infoOf(*inst, {3, 7}));
    // Student 3 leaves, 7 stays, 9 and 10 join: three of ten, hence 0.3.
    san->DoChange(infoOf(*inst, {7, 9, 10}));
    std::vector<bool> expected(10, false);
    expected[6] = expected[8] = expected[9] = true;
    EXPECT_EQ(flags(*inst, san), expected);
    EXPECT_DOUBLE_EQ(san->NOAPercapita(), 0.3);
}

namespace {

// Marks 100 98 98 97 60 50 40 39.5 20 0: average 60.25; four students above it.
std::unique_ptr<TInst> segmentTask(TPBStyle style)
{
    EngineSettings settings;
    settings.PBStyle = style;
    TaskBuilder b(settings);
    b.tracks(2).subject("总分");
    for (const char *m : {"100", "98", "98", "97", "60", "50", "40", "39.5", "20", "0"})
        b.student("x", {m});
    return b.build();
}

// Reads the marks in the order the segment lists its students, so the comparison checks order as
// well as membership.
QList<double> segmentMarks(const TMexpara &m)
{
    QList<double> marks;
    for (const TStudent *s : m.Students())
        marks << s->MSubjects()[0].MarkValue;
    return marks;
}

} // namespace

// A mark interval starts at the extreme end: from high to low on the high side, from low to high
// on the low side. Equal marks share a rank and use up the places after it: both 98s are 2nd and
// 97 is 4th, so ranks 1-3 stop before 97. On the low side ranks count from the bottom, 0 being 1st
// and 20 2nd.
TEST(Mexpara, SegmentMembershipByMarkAndByRank)
{
    struct Case {
        const char *name;
        TPBStyle style;
        TMextremeKind side;
        TMPInterval interval;
        QList<double> marks;  // the segment's students, item by item from the highest mark
    };
    const Case cases[] = {
        {"mark, both included", pbs分值, meH, TMPInterval::ByMark(100, true, 98, true), {100, 98, 98}},
        {"mark, left excluded", pbs分值, meH, TMPInterval::ByMark(100, false, 98, true), {98, 98}},
        {"mark, right excluded", pbs分值, meH, TMPInterval::ByMark(100, true, 98, false), {100}},
        {"mark, equal bounds", pbs分值, meH, TMPInterval::ByMark(98, true, 98, true), {98, 98}},
        {"low mark, 40 excluded", pbs分值, meL, TMPInterval::ByMark(0, true, 40, false), {39.5, 20, 0}},
        {"low mark, 40 included", pbs分值, meL, TMPInterval::ByMark(0, true, 40, true), {40, 39.5, 20, 0}},
        {"rank 1-3: a tie at 2, 97 is 4th", pbs名次, meH, TMPInterval::ByOrder(1, true, 3, true), {100, 98, 98}},
        {"rank 1-4", pbs名次, meH, TMPInterval::ByOrder(1, true, 4, true), {100, 98, 98, 97}},
        {"rank 1 excluded", pbs名次, meH, TMPInterval::ByOrder(1, false, 4, true), {98, 98, 97}},
        {"rank 4 excluded", pbs名次, meH, TMPInterval::ByOrder(1, true, 4, false), {100, 98, 98}},
        {"rank equal bounds", pbs名次, meH, TMPInterval::ByOrder(2, true, 2, true), {98, 98}},
        {"low rank 1-2", pbs名次, meL, TMPInterval::ByOrder(1, true, 2, true), {20, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto inst = segmentTask(c.style);
        TMSubject *subject = inst->MSubjects()->at(0);
        TMexpara *m = subject->MextremeSide(c.side)->Mexparas()->Add(TMexparaInfo{false, "段", c.interval});
        EXPECT_EQ(segmentMarks(*m), c.marks);
        EXPECT_EQ(m->NeedEV(), true);
        EXPECT_NE(m->EV(), nullptr);
        EXPECT_DOUBLE_EQ(m->符涉Ratio(), c.marks.size() / 10.0);
        // The sum adds up the distances from the average of 60.25. For 100, 98, 98 that is 39.75 +
        // 37.75 + 37.75 = 115.25; on the low side it is negative, as 20 and 0 give -40.25 - 60.25
        // = -100.5.
        double sum = 0;
        for (double mark : c.marks)
            sum += mark - 60.25;
        EXPECT_DOUBLE_EQ(m->MextremeSUM(), sum);
        EXPECT_DOUBLE_EQ(m->MextremeAVG(), sum / c.marks.size());
        // The link is checked from the other end too: each mark item of the segment must know that
        // it belongs to it.
        for (const TMarkItem *item : m->MarkItems())
            EXPECT_TRUE(item->InMexpara(m));
    }
}

TEST(Mexpara, EmptySegmentHasNoItemAndReleasesCleanly)
{
    auto inst = segmentTask(pbs分值);
    TMSubject *subject = inst->MSubjects()->at(0);
    TMexparas &high = *subject->MextremeSide(meH)->Mexparas();
    const int items = inst->EVBook()->Count();
    // No mark lies between 200 and 150, so the segment exists without students and puts no item in
    // the EVBook.
    TMexpara *empty = high.Add(TMexparaInfo{false, "空", TMPInterval::ByMark(200, true, 150, true)});
    EXPECT_EQ(empty->NOA(), 0);
    EXPECT_FALSE(empty->NeedEV());
    EXPECT_EQ(empty->EV(), nullptr);
    EXPECT_EQ(empty->符涉Ratio(), 0.0);
    EXPECT_EQ(inst->EVBook()->Count(), items);

    // Gaining students gives it an item; losing them all takes it away.
    empty->DoChange(TMexparaInfo{false, "顶", TMPInterval::ByMark(100, true, 100, true)});
    EXPECT_EQ(empty->NOA(), 1);
    EXPECT_NE(empty->EV(), nullptr);
    EXPECT_EQ(inst->EVBook()->Count(), items + 1);
    // Mark items run from the highest mark down, so index 0 is the 100 that the segment has just
    // gained.
    EXPECT_TRUE(subject->MarkItems()->at(0)->InMexpara(empty));
    empty->DoChange(TMexparaInfo{false, "空", TMPInterval::ByMark(200, true, 150, true)});
    EXPECT_EQ(empty->EV(), nullptr);
    EXPECT_EQ(inst->EVBook()->Count(), items);
    EXPECT_FALSE(subject->MarkItems()->at(0)->InMexpara(empty));

    // Covers 100, 98 and 97, so removing it has to clear its link from several mark items and take
    // its item out of the book.
    TMexpara *top = high.Add(TMexparaInfo{false, "顶", TMPInterval::ByMark(100, true, 97, true)});
    high.Remove(top);
    for (const auto &item : *subject->MarkItems())
        EXPECT_TRUE(item->Mexparas().empty() || item->Mexparas().front() == empty);
    EXPECT_EQ(inst->EVBook()->Count(), items);
}
