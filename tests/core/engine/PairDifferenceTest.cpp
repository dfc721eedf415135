// How much two students differ, checked against a recount from the definition: the mean,
// over the aims in which they differ, of each aim's difference scaled by its tolerance and
// the class count (marks and segment weights also by the ideal class size). Tolerances come
// from the aims' recount (Recompute.h), so nothing here reads the pair list's figures.

#include "Recompute.h"

#include "engine/TSwitch2GroupList.h"
#include "support/TaskBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace fb;
using fb::test::TaskBuilder;
using fb::test::recount;
using fb::test::variedTask;

namespace {

// Result of one recount: the mean scaled difference, plus how many aims stood behind it, so that a
// test can check which aims entered the mean as well as the mean itself.
struct RecountedDifference {
    double value = 0.0;
    std::map<std::string, int> contributions;  // per aspect: how many aims contributed
};

// Walks the four kinds of aim in turn, and each one that separates the two students passes a
// scaled term to add(). Every term is symmetric in a and b, so swapping them gives the same
// result.
RecountedDifference recountDifference(const TInst &inst, const TStudent &a, const TStudent &b)
{
    const double tc = inst.TrackCount();
    // Kept in double so that a student count that does not divide evenly keeps its fraction;
    // pairTask's 8 students in 4 classes give 2.
    const double idealClass = double(inst.Students()->Count()) / tc;
    const bool byValue = inst.PVStyle() == pvs拟值;
    double sum = 0.0;
    RecountedDifference r;
    auto add = [&](const char *aspect, double value) {
        sum += value;
        // An aspect gets a map entry only when one of its aims contributes, so two students who
        // are alike leave the map empty rather than holding zeros.
        ++r.contributions[aspect];
    };

    for (const auto &subject : *inst.MSubjects()) {
        const int k = subject->Index();
        const double average = fb::test::markAverage(inst, *subject);
        const TMarkItem *ma = a.MSubjects()[std::size_t(k)].MarkItem;
        const TMarkItem *mb = b.MSubjects()[std::size_t(k)].MarkItem;
        // A subject in which neither has a mark is no difference at all and must not enter the
        // count.
        if (ma || mb) {
            // A missing mark stands for a deviation of 0. In pairTask 数学 averages 72.5, so 丙 with
            // 60 against 辛 without a mark gives |-12.5 - 0| = 12.5.
            const double d = std::fabs((ma ? ma->Mark() - average : 0.0) - (mb ? mb->Mark() - average : 0.0));
            if (d != 0.0)
                add("marks", d * 2.0 / idealClass / recount(inst, *subject->EV()->Maverage).pc0 / tc);
        }
        for (TMextremeKind side : {meH, meL}) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                // An empty segment has no mean distance: segmentMeanDistance would divide by zero.
                if (segment->Students().isEmpty())
                    continue;
                const double meanDistance = fb::test::segmentMeanDistance(inst, *segment);
                // Called only for members of the segment, since by value it dereferences the mark.
                // In a low segment distance and mean are both negative, so the weight still comes
                // out positive.
                auto weight = [&](const TMarkItem *mark) {
                    return byValue ? (mark->Mark() - average) / meanDistance : 1.0;
                };
                const bool ina = segment->Students().Contains(&a);
                const bool inb = segment->Students().Contains(&b);
                // Stays 0 when neither student is a member, and also when both are by count, where
                // each weighs 1; such a segment is then left out of the mean.
                double d = 0.0;
                if (ina && inb)
                    d = std::fabs(weight(ma) - weight(mb));
                else if (ina || inb)
                    d = std::fabs(ina ? weight(ma) : weight(mb));
                if (d != 0.0)
                    add("segments", d * 2.0 / idealClass / recount(inst, *segment->EV()).pc0 / tc);
            }
        }
    }

    for (const auto &dSubject : *inst.DSubjects()) {
        const int k = dSubject->Index();
        for (const auto &value : *dSubject->DivisionItems()) {
            // Must come before the tolerance is read: EVIfAny() is dereferenced below without a
            // null check.
            if (!fb::test::balancedValue(inst, *value))
                continue;
            // Holding a value is decided by pointer identity with the subject's own item, not by
            // its text.
            const bool ha = a.DSubjects()[std::size_t(k)].DivisionedItem == value.get();
            const bool hb = b.DSubjects()[std::size_t(k)].DivisionedItem == value.get();
            // Each value is an aim of its own, so 男 against 女 adds two terms, one per value. If
            // only one of the two values is balanced, just one term is added.
            if (ha != hb)
                add("values", 2.0 / recount(inst, *value->EVIfAny()).pc0 / tc);
        }
    }

    for (const auto &group : *inst.Sans()) {
        if (group->Members().Contains(&a) != group->Members().Contains(&b))
            add("groups", 2.0 / recount(inst, *group->EV()).pc0 / tc);
    }

    int count = 0;
    for (const auto &[aspect, n] : r.contributions)
        count += n;
    // Divides by the contributing aims, not by all aims: 甲 and 丙 differ in two marks and one
    // segment, so the sum is divided by 3. Without any contribution the difference is 0, which
    // also avoids 0 / 0.
    r.value = count > 0 ? sum / count : 0.0;
    return r;
}

// To the book's rounding of segment weights.
::testing::AssertionResult sameDifference(double got, double recounted)
{
    // Relative above 1 and absolute below it: a recount of 50 allows 5e-5, one of 0.2 allows 1e-6.
    if (std::fabs(got - recounted) <= 1e-6 * std::max(1.0, std::fabs(recounted)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "difference " << got << ", recounted " << recounted;
}

// Four classes (a value needs two holders to be balanced), two subjects with missing marks,
// the best two and the weakest two of 语文 as segments, a group of 庚 and 辛.
std::unique_ptr<TInst> pairTask(TPVStyle style)
{
    // An empty string means no mark. The cases address the students by position in this order,
    // from 甲 at 0 to 辛 at 7, so inserting or reordering students shifts them all.
    auto inst = TaskBuilder().tracks(4).pvStyle(style).subject("语文").subject("数学").division("性别").division("住宿")
                    .student("甲", {"95", "80"}, {"男", "走读"})
                    .student("乙", {"90", ""}, {"女", "住校"})
                    .student("丙", {"70", "60"}, {"男", "走读"})
                    .student("丁", {"70", "60"}, {"男", "走读"})
                    .student("戊", {"50", "90"}, {"女", "住校"})
                    .student("己", {"40", "70"}, {"女", "外宿"})
                    .student("庚", {"80", "75"}, {"男", "住校"})
                    .student("辛", {"60", ""}, {"女", "走读"})
                    .build();
    TMSubject *chinese = inst->MSubjects()->at(0);
    // Holds 甲 and 乙. 语文 averages 69.375, so their distances are 25.625 and 20.625, the mean is
    // 23.125 and the weights by value are about 1.11 and 0.89.
    chinese->MextremeSide(meH)->Mexparas()->Add(TMexparaInfo{false, "前2人", TMPInterval::ByOrder(1, true, 2, true)});
    chinese->MextremeSide(meL)->Mexparas()->Add(TMexparaInfo{false, "后2人", TMPInterval::ByOrder(1, true, 2, true)});
    TSanInfo group;
    group.Add(inst->Students()->at(6));
    group.Add(inst->Students()->at(7));
    inst->Sans()->Add(group);
    return inst;
}

} // namespace

TEST(PairDifference, EachAspectWithItsOwnScale)
{
    struct Case {
        const char *name;
        // Positions in pairTask's student list.
        int a, b;
        // Aims expected to contribute, per aspect, by count / by value where they differ.
        std::map<std::string, int> byCount, byValue;
    };
    // The counts are worked out by hand from pairTask. For 戊 and 己 both marks differ and 住校 is
    // balanced, but 外宿 has one holder, hence a single value; their low segment weights, about 0.79
    // and 1.21, differ only by value.
    const Case cases[] = {
        {"alike in everything", 2, 3, {}, {}},
        {"both in the group", 6, 7, {{"marks", 2}, {"values", 4}}, {{"marks", 2}, {"values", 4}}},
        {"one in the group", 3, 6, {{"marks", 2}, {"values", 2}, {"groups", 1}},
         {{"marks", 2}, {"values", 2}, {"groups", 1}}},
        {"both in the top segment: weights differ by value only", 0, 1,
         {{"marks", 2}, {"values", 4}}, {{"marks", 2}, {"segments", 1}, {"values", 4}}},
        {"one in the top segment", 0, 2, {{"marks", 2}, {"segments", 1}}, {{"marks", 2}, {"segments", 1}}},
        {"a missing mark counts as the average; both 性别 values", 2, 7,
         {{"marks", 2}, {"values", 2}, {"groups", 1}}, {{"marks", 2}, {"values", 2}, {"groups", 1}}},
        {"both in the low segment; a value held once is not balanced", 4, 5, {{"marks", 2}, {"values", 1}},
         {{"marks", 2}, {"segments", 1}, {"values", 1}}},
        {"neither has a 数学 mark", 1, 7, {{"marks", 1}, {"segments", 1}, {"values", 2}, {"groups", 1}},
         {{"marks", 1}, {"segments", 1}, {"values", 2}, {"groups", 1}}},
    };
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        auto inst = pairTask(style);
        const TStudents &s = *inst->Students();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (style == pvs拟值 ? ", by value" : ", by count"));
            const RecountedDifference expected = recountDifference(*inst, *s[c.a], *s[c.b]);
            // Checks the recount itself against the hand counts first, so that an aim missed by
            // both recount and engine cannot pass unnoticed.
            EXPECT_EQ(expected.contributions, style == pvs拟值 ? c.byValue : c.byCount);
            EXPECT_TRUE(sameDifference(TSwitch2GroupList::StudentDifference(*inst, *s[c.a], *s[c.b]), expected.value));
            // The difference does not depend on which of the two comes first.
            EXPECT_TRUE(sameDifference(TSwitch2GroupList::StudentDifference(*inst, *s[c.b], *s[c.a]), expected.value));
        }
    }
}

TEST(PairDifference, EveryPairOfTheListAgreesWithTheRecount)
{
    for (TPVStyle style : {pvs计数, pvs拟值}) {
        SCOPED_TRACE(style == pvs拟值 ? "by value" : "by count");
        // The 40 students here fix the pair count expected below.
        auto inst = variedTask(5, 40, 4, style);
        TSwitch2GroupList groups(inst.get());
        CancelToken never;
        ASSERT_TRUE(groups.BuldList(inst->Students()->AsList(), QStringLiteral("t"), NullProgress::instance(), never));
        // Each unordered pair once, 780 in all; an empty or short list would otherwise let the
        // loop below pass without checking much.
        ASSERT_EQ(groups.Count(), 40 * 39 / 2);
        // Gathered afresh for each style, so both styles have to meet all four aspects.
        std::map<std::string, int> aspects;
        for (int g = 0; g < groups.Count(); ++g) {
            // The pair is read back from the list entry, so the check does not depend on the order
            // in which the list holds its pairs.
            const RecountedDifference expected = recountDifference(*inst, *groups.Item(g, 0), *groups.Item(g, 1));
            ASSERT_TRUE(sameDifference(groups.Difference(g), expected.value))
                << groups.Item(g, 0)->Xingming().toStdString() << " / " << groups.Item(g, 1)->Xingming().toStdString();
            for (const auto &[aspect, n] : expected.contributions)
                aspects[aspect] += n;
        }
        // The intake exercises every aspect.
        EXPECT_EQ(aspects.size(), 4u);
    }
}
