// Segment definitions and the editing plan of one side's segments: generated titles, and
// applying a plan keeping the segments, the mark items and the evaluation book in step.

#include "BookChecks.h"

#include "engine/TMexparasPlan.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::expectBookStructureMatchesModel;
using fb::test::expectFiguresMatchPlacement;
using fb::test::settleAll;

namespace {

// Marks 100 95 90 90 85 80 | 40 35 30 30 20 10, average 58.75: six students on each side.
// Ranks from the top: 100→1, 95→2, 90→3 (two), 85→5, 80→6.
std::unique_ptr<TInst> twelveStudents()
{
    TaskBuilder b;  // segments by rank (the default)
    b.tracks(2).subject("总分");
    for (const char *m : {"100", "95", "90", "90", "85", "80", "40", "35", "30", "30", "20", "10"})
        b.student("x", {m});
    return b.build();
}

void divide(TInst &inst)
{
    std::vector<int> classes;
    for (int i = 0; i < inst.Students()->Count(); ++i)
        classes.push_back(i % 2);
    settleAll(inst, classes);
}

TMexparaInfo ranks(const char *title, int left, int right)
{
    return TMexparaInfo{false, QString::fromUtf8(title), TMPInterval::ByOrder(left, true, right, true)};
}

QStringList titles(const TMexparas &side)
{
    QStringList out;
    for (const auto &m : side)
        out << m->Title();
    return out;
}

// Every mark item lists exactly the segments whose interval holds it.
void expectMarkItemsMatchSegments(const TMSubject &subject)
{
    for (const auto &item : *subject.MarkItems()) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &m : *subject.MextremeSide(side)->Mexparas())
                EXPECT_EQ(item->InMexpara(m.get()), m->Holds(*item)) << m->Title().toStdString() << " " << item->Mark();
        }
    }
}

} // namespace

TEST(MexparaInfo, CalcNativeTitle)
{
    struct Case {
        TMPInterval interval;
        TMextremeKind side;
        TPBStyle style;
        const char *title;
    };
    const Case cases[] = {
        {TMPInterval::ByMark(95, true, 90, false), meH, pbs分值, "[95-90)"},
        {TMPInterval::ByMark(0, false, 39.5, true), meL, pbs分值, "(0-39.5]"},
        {TMPInterval::ByMark(100.0 / 3, true, 1e9, true), meH, pbs分值, "[33.3333333333333-1000000000]"},
        {TMPInterval::ByOrder(1, true, 20, true), meH, pbs名次, "[顺数第1-20名]"},
        {TMPInterval::ByOrder(3, false, 40, false), meL, pbs名次, "(倒数第3-40名)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ((TMexparaInfo{true, {}, c.interval}).CalcNativeTitle(c.side, c.style), QString::fromUtf8(c.title));
    }
    EXPECT_THROW(TMexparaInfo{}.CalcNativeTitle(me0, pbs分值), FbError);
}

TEST(MexparasPlan, ApplyDeletesInsertsReordersAndChanges)
{
    auto inst = twelveStudents();
    TMSubject *subject = inst->MSubjects()->at(0);
    TMexparas &high = *subject->MextremeSide(meH)->Mexparas();
    TMexpara *a = high.Add(ranks("A", 1, 1));
    TMexpara *b = high.Add(ranks("B", 1, 2));
    TMexpara *c = high.Add(ranks("C", 1, 4));
    subject->MextremeSide(meL)->Mexparas()->Add(ranks("L", 1, 3));
    divide(*inst);

    TMexparasPlan plan(inst.get(), subject, meH);
    ASSERT_EQ(plan.Count(), 3);
    EXPECT_EQ(plan.存续AfterInfoToMexpara(plan.Item(1)), b);
    *plan.Item(0) = ranks("A", 1, 3);  // A: 1 student → 4 (the tie at rank 3 comes whole)
    plan.DelItem(plan.Item(1));        // B goes
    TMexparaInfo *d = plan.AddItem(ranks("D", 5, 6));
    plan.MoveItem(plan.IndexOfItem(d), 0);
    TMexparaInfo *e = plan.AddItem(ranks("E", 50, 60));  // selects nothing
    plan.MoveItem(plan.IndexOfItem(plan.存续MexparaToAfterInfo(c)), 1);
    EXPECT_EQ(plan.DelItems(), std::vector<TMexpara *>{b});
    EXPECT_EQ(plan.NewItems(), (std::vector<TMexparaInfo *>{d, e}));

    std::vector<TMexpara *> added;
    high.ApplyPlan(plan, added);
    EXPECT_EQ(titles(high), (QStringList{"D", "C", "A", "E"}));
    EXPECT_EQ(high[1], c);
    EXPECT_EQ(high[2], a);
    EXPECT_EQ(added, (std::vector<TMexpara *>{high[0], high[3]}));
    std::vector<int> noa;
    for (const auto &m : high)
        noa.push_back(m->NOA());
    EXPECT_EQ(noa, (std::vector<int>{2, 4, 4, 0}));
    expectBookStructureMatchesModel(*inst);
    expectMarkItemsMatchSegments(*subject);
    // The divided task's book scores the standing division against the new segments, and
    // keeps doing so as students move.
    expectFiguresMatchPlacement(*inst);
    inst->Students()->at(0)->MoveTo(inst->Bans()->at(1));
    inst->Students()->at(3)->ExchangeWithAnother(inst->Students()->at(4));
    expectFiguresMatchPlacement(*inst);

    plan.DoAfterApply(added);
    EXPECT_TRUE(plan.NewItems().empty());
    EXPECT_TRUE(plan.DelItems().empty());
    for (int i = 0; i < plan.Count(); ++i)
        EXPECT_EQ(plan.存续AfterInfoToMexpara(plan.Item(i)), high[i]);

    // The same plan applies again and changes nothing.
    std::vector<TMexpara *> again;
    high.ApplyPlan(plan, again);
    plan.DoAfterApply(again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(titles(high), (QStringList{"D", "C", "A", "E"}));
    expectBookStructureMatchesModel(*inst);
}

// A continuing segment whose new definition gives it its first students gets its book item;
// one that loses its last students loses it.
TEST(MexparasPlan, ChangedSegmentGainsOrLosesItsItem)
{
    struct Case {
        const char *name;
        TMexparaInfo before;
        TMexparaInfo after;
        int students;
        bool divided;
    };
    const Case cases[] = {
        {"empty to two", ranks("S", 50, 60), ranks("S", 1, 2), 2, false},
        {"two to empty", ranks("S", 1, 2), ranks("S", 50, 60), 0, false},
        {"two to four", ranks("S", 1, 2), ranks("S", 1, 4), 4, false},
        {"empty to two, divided", ranks("S", 50, 60), ranks("S", 1, 2), 2, true},
        {"two to empty, divided", ranks("S", 1, 2), ranks("S", 50, 60), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto inst = twelveStudents();
        TMSubject *subject = inst->MSubjects()->at(0);
        TMexparas &high = *subject->MextremeSide(meH)->Mexparas();
        high.Add(ranks("first", 1, 1));
        TMexpara *s = high.Add(c.before);
        if (c.divided)
            divide(*inst);

        TMexparasPlan plan(inst.get(), subject, meH);
        *plan.Item(1) = c.after;
        std::vector<TMexpara *> added;
        high.ApplyPlan(plan, added);
        plan.DoAfterApply(added);
        EXPECT_EQ(high[1], s);
        EXPECT_EQ(s->NOA(), c.students);
        EXPECT_EQ(s->EV() != nullptr, c.students > 0);
        expectBookStructureMatchesModel(*inst);
        expectMarkItemsMatchSegments(*subject);
        if (c.divided)
            expectFiguresMatchPlacement(*inst);
    }
}

// New segments are paired with their definitions by their place in the plan, also when
// the definitions were added in another order.
TEST(MexparasPlan, NewSegmentsPairedInPlanOrder)
{
    auto inst = twelveStudents();
    TMSubject *subject = inst->MSubjects()->at(0);
    TMexparasPlan plan(inst.get(), subject, meL);
    TMexparaInfo *x = plan.AddItem(ranks("X", 1, 2));
    TMexparaInfo *y = plan.AddItem(ranks("Y", 1, 4));
    plan.MoveItem(1, 0);
    std::vector<TMexpara *> added;
    subject->MextremeSide(meL)->Mexparas()->ApplyPlan(plan, added);
    plan.DoAfterApply(added);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->Title(), "Y");
    EXPECT_EQ(plan.存续MexparaToAfterInfo(added[0]), y);
    EXPECT_EQ(plan.存续MexparaToAfterInfo(added[1]), x);
    EXPECT_EQ(plan.存续AfterInfoToMexpara(x), added[1]);
}

TEST(MexparasPlan, RefusesWhatDoesNotFit)
{
    auto inst = twelveStudents();
    TMSubject *subject = inst->MSubjects()->at(0);
    TMexparas &high = *subject->MextremeSide(meH)->Mexparas();
    high.Add(ranks("A", 1, 1));
    TMexpara *b = high.Add(ranks("B", 1, 2));

    EXPECT_THROW(TMexparasPlan(inst.get(), subject, me0), FbError);
    auto other = twelveStudents();
    EXPECT_THROW(TMexparasPlan(other.get(), subject, meH), FbError);

    TMexparasPlan plan(inst.get(), subject, meH);
    plan.DelItem(plan.存续MexparaToAfterInfo(b));
    std::vector<TMexpara *> added;
    // A plan of another side, or one not paired up after its last apply, changes nothing.
    EXPECT_THROW(subject->MextremeSide(meL)->Mexparas()->ApplyPlan(plan, added), FbError);
    high.ApplyPlan(plan, added);
    EXPECT_THROW(high.ApplyPlan(plan, added), FbError);
    plan.DoAfterApply(added);
    // A segment added behind the plan's back.
    high.Add(ranks("C", 1, 3));
    EXPECT_THROW(high.ApplyPlan(plan, added), FbError);
    EXPECT_EQ(titles(high), (QStringList{"A", "C"}));

    TMexparaInfo foreign;
    EXPECT_THROW(plan.DelItem(&foreign), FbError);
    plan.AddItem(ranks("D", 1, 1));
    EXPECT_THROW(plan.DoAfterApply({}), FbError);
    EXPECT_THROW(plan.MoveItem(0, 5), FbError);
}
