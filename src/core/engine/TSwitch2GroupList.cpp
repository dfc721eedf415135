/*
 * Builds, scores and orders the pairs of students an exchange may be tried on. PairFigures reads
 * the model once into flat arrays, and its difference works from those arrays alone; BuldList
 * calls it for each pair of the given students, while StudentDifference builds one for just two.
 * QuickSortASC brings the most similar pairs to the front, and SwitchBudget says how many pairs a
 * trip should try. Groups hold student indexes, which Item turns back into students through the
 * task's list.
 */
#include "engine/TSwitch2GroupList.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "engine/ThrottledProgress.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TSan.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

// The figures the difference of two students is made of, for a list of students (by
// position in that list), in flat arrays so that a pair costs a few dozen operations.
class PairFigures {
public:
    PairFigures(const TInst &inst, const std::vector<const TStudent *> &students);
    double difference(int a, int b) const;

private:
    struct Weight {
        int item;
        double weight;
    };
    // Aspect 1: distance from the subject average, per subject.
    int m_subjects = 0;
    std::vector<double> m_subjectScale;
    std::vector<double> m_deviation;  // [student × subjects + subject], 0 without a mark
    std::vector<char> m_hasMark;
    // Aspect 2: weights in the segments with students, in subject / side / segment order.
    std::vector<double> m_segmentScale;
    // Student i owns the entries from start[i] up to, not including, start[i + 1]. Starts 0, 2, 2,
    // 5 mean two weights for student 0, none for student 1 and three for student 2.
    std::vector<int> m_segmentStart;  // per student, plus an end mark
    std::vector<Weight> m_segmentWeights;
    // Aspect 3: the balanced division value of each division subject (−1: none).
    int m_dSubjects = 0;
    std::vector<double> m_valueScale;  // by value number (subject offset + item index)
    std::vector<int> m_value;          // [student × dSubjects + subject]
    // Aspect 4: group memberships, in group order.
    std::vector<double> m_groupScale;
    std::vector<int> m_groupStart;
    std::vector<int> m_groups;
};

PairFigures::PairFigures(const TInst &inst, const std::vector<const TStudent *> &students)
{
    const double tc = inst.TrackCount();
    const double ideal = inst.IdealBNOS();
    // With a TrackCount of 10, an IdealBNOS of 40 and a PC0 of 0.5 this gives 2 / 40 / 0.5 / 10 =
    // 0.01 per unit of difference. The scales of division items and groups leave IdealBNOS out.
    auto scale = [&](const TEVItem &item) { return 2.0 / ideal / item.PC0() / tc; };

    const TMSubjects &subjects = *inst.MSubjects();
    m_subjects = subjects.Count();
    for (const auto &s : subjects)
        m_subjectScale.push_back(s->NOS() > 0 ? scale(*s->EV()->Maverage) : 0.0);

    // segments and m_segmentScale grow together, so one index k fits both; a segment without an
    // evaluation item enters neither.
    std::vector<const TEVMexpara *> segments;
    for (const auto &s : subjects) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &m : *s->MextremeSide(side)->Mexparas()) {
                if (m->EV()) {
                    segments.push_back(m->EV());
                    m_segmentScale.push_back(scale(*m->EV()));
                }
            }
        }
    }

    const TDSubjects &dSubjects = *inst.DSubjects();
    m_dSubjects = dSubjects.Count();
    std::vector<int> valueOffset;
    for (const auto &d : dSubjects) {
        // Values are numbered across the subjects: with 2 items in the first subject and 3 in the
        // second the offsets are 0 and 2, and item 1 of the second is value 3. Items that are not
        // evaluated keep a slot with scale 0 so that offset + Index() stays right.
        valueOffset.push_back(int(m_valueScale.size()));
        for (const auto &item : *d->DivisionItems()) {
            const TEVDivisionItem *ev = item->EVIfAny();
            m_valueScale.push_back(ev && item->NeedEV() ? 2.0 / ev->PC0() / tc : 0.0);
        }
    }

    const TSans &sans = *inst.Sans();
    for (const auto &g : sans)
        m_groupScale.push_back(2.0 / g->EV()->PC0() / tc);

    const std::size_t n = students.size();
    m_deviation.resize(n * std::size_t(m_subjects));
    m_hasMark.resize(n * std::size_t(m_subjects));
    m_value.resize(n * std::size_t(m_dSubjects));
    for (std::size_t i = 0; i < n; ++i) {
        const TStudent &st = *students[i];
        for (int s = 0; s < m_subjects; ++s) {
            const TMarkItem *item = st.MSubjects()[std::size_t(s)].MarkItem;
            m_hasMark[i * std::size_t(m_subjects) + std::size_t(s)] = item != nullptr;
            m_deviation[i * std::size_t(m_subjects) + std::size_t(s)] = item ? item->Mextreme() : 0.0;
        }
        m_segmentStart.push_back(int(m_segmentWeights.size()));
        // Going through k upwards leaves each student's weights sorted by item, which the merge in
        // difference relies on.
        for (int k = 0; k < int(segments.size()); ++k) {
            const EVContribution c = segments[std::size_t(k)]->contributionOf(st);
            if (c.weighted)
                m_segmentWeights.push_back({k, fromEVUnits(c.value)});
        }
        for (int d = 0; d < m_dSubjects; ++d) {
            const TDivisionItem *item = st.DSubjects()[std::size_t(d)].DivisionedItem;
            int value = -1;
            if (item && item->NeedEV() && item->EVIfAny())
                value = valueOffset[std::size_t(d)] + item->Index();
            m_value[i * std::size_t(m_dSubjects) + std::size_t(d)] = value;
        }
        m_groupStart.push_back(int(m_groups.size()));
        for (int g = 0; g < sans.Count(); ++g) {
            if (st.Sans()[std::size_t(g)].Agree)
                m_groups.push_back(g);
        }
    }
    m_segmentStart.push_back(int(m_segmentWeights.size()));
    m_groupStart.push_back(int(m_groups.size()));
}

// The result is a mean, not a sum: contributions of 0.02 and 0.04 give 0.03. Figures on which both
// students agree are left out of the count as well as the sum, otherwise they would pull the mean
// down.
double PairFigures::difference(int a, int b) const
{
    double sum = 0.0;
    int count = 0;
    auto add = [&](double value) {
        sum += value;
        ++count;
    };

    const std::size_t ra = std::size_t(a) * std::size_t(m_subjects);
    const std::size_t rb = std::size_t(b) * std::size_t(m_subjects);
    for (int s = 0; s < m_subjects; ++s) {
        if (!m_hasMark[ra + std::size_t(s)] && !m_hasMark[rb + std::size_t(s)])
            continue;
        const double d = std::fabs(m_deviation[ra + std::size_t(s)] - m_deviation[rb + std::size_t(s)]);
        if (d != 0.0)
            add(d * m_subjectScale[std::size_t(s)]);
    }

    const Weight *pa = m_segmentWeights.data() + m_segmentStart[std::size_t(a)];
    const Weight *paEnd = m_segmentWeights.data() + m_segmentStart[std::size_t(a) + 1];
    const Weight *pb = m_segmentWeights.data() + m_segmentStart[std::size_t(b)];
    const Weight *pbEnd = m_segmentWeights.data() + m_segmentStart[std::size_t(b) + 1];
    // Merges the two sorted runs. With weights 0.5 in segment 1 and 0.2 in segment 4 for a, and
    // 0.3 in segment 4 for b, segment 1 adds 0.5 and segment 4 adds 0.1, each times its scale. The
    // end tests come before the item comparisons because an exhausted run has no entry to read.
    while (pa != paEnd || pb != pbEnd) {
        double d;
        int item;
        if (pb == pbEnd || (pa != paEnd && pa->item < pb->item)) {
            item = pa->item;
            d = std::fabs((pa++)->weight);
        } else if (pa == paEnd || pb->item < pa->item) {
            item = pb->item;
            d = std::fabs((pb++)->weight);
        } else {
            item = pa->item;
            d = std::fabs((pa++)->weight - (pb++)->weight);
        }
        if (d != 0.0)
            add(d * m_segmentScale[std::size_t(item)]);
    }

    const std::size_t va = std::size_t(a) * std::size_t(m_dSubjects);
    const std::size_t vb = std::size_t(b) * std::size_t(m_dSubjects);
    for (int d = 0; d < m_dSubjects; ++d) {
        int x = m_value[va + std::size_t(d)];
        int y = m_value[vb + std::size_t(d)];
        if (x == y)
            continue;
        // After the swap only x can be −1, as the two differ: −1 and 3 add one scale, 2 and 5 add
        // two. The fixed order also gives (a, b) and (b, a) the same floating-point sum.
        if (x > y)
            std::swap(x, y);  // the values in item order
        if (x >= 0)
            add(m_valueScale[std::size_t(x)]);
        add(m_valueScale[std::size_t(y)]);
    }

    const int *ga = m_groups.data() + m_groupStart[std::size_t(a)];
    const int *gaEnd = m_groups.data() + m_groupStart[std::size_t(a) + 1];
    const int *gb = m_groups.data() + m_groupStart[std::size_t(b)];
    const int *gbEnd = m_groups.data() + m_groupStart[std::size_t(b) + 1];
    // The same merge on group numbers: a group holding just one of the two adds its scale, a
    // shared group adds nothing.
    while (ga != gaEnd || gb != gbEnd) {
        if (gb == gbEnd || (ga != gaEnd && *ga < *gb)) {
            add(m_groupScale[std::size_t(*ga++)]);
        } else if (ga == gaEnd || *gb < *ga) {
            add(m_groupScale[std::size_t(*gb++)]);
        } else {
            ++ga;
            ++gb;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

double medianOfThree(double a, double b, double c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

} // namespace

long long roundHalfEven(double x)
{
    // std::round takes halves away from zero, so halves go through x / 2: 2.5 becomes 1.25, rounds
    // to 1 and gives 2; 3.5 becomes 1.75, rounds to 2 and gives 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return (long long)(2.0 * std::round(x / 2.0));
    return (long long)std::round(x);
}

// With 10000 pairs, 100 items and an otck of 400, base is 4, n is 100 · 2 = 200 and a is 196.
// items is a divisor, so it must not be 0.
SwitchBudget SwitchBudget::of(long long pairs, long long items, double otck)
{
    SwitchBudget b;
    b.base = roundHalfEven(otck / double(items));
    b.n = pairs;
    if (otck < double(items) * double(pairs)) {
        b.n = std::min(roundHalfEven(std::sqrt(double(pairs)) * std::sqrt(double(b.base))), pairs);
        b.a = b.n - b.base;
    }
    return b;
}

long long SwitchBudget::toTry(int k, long long pairs) const
{
    // Continuing that example, trips 0, 1 and 2 try 200, 98 + 4 = 102 and 49 + 4 = 53 pairs,
    // sinking towards base.
    const long long count = a != 0 ? roundHalfEven(double(a) / std::ldexp(1.0, k)) + base : n;
    return std::clamp(count, 0LL, pairs);
}

TStudent *TSwitch2GroupList::Item(int group, int which) const
{
    const Group &g = m_groups.at(std::size_t(group));
    return m_inst->Students()->at(int(which == 0 ? g.a : g.b));
}

void TSwitch2GroupList::AddGroup(const TStudent *item0, const TStudent *item1, double difference)
{
    // Positions are stored, not pointers, so the task's student list must keep its order while the
    // groups are in use.
    m_groups.push_back({std::uint32_t(item0->Index()), std::uint32_t(item1->Index()), difference});
    m_sorted = false;
}

bool TSwitch2GroupList::BuldList(const TStudentList &byItems, const QString &title, ProgressSink &progress,
                                 const CancelToken &cancel)
{
    const int n = byItems.Count();
    const std::vector<const TStudent *> students(byItems.begin(), byItems.end());
    const PairFigures figures(*m_inst, students);
    const long long pairs = (long long)n * (n - 1) / 2;
    m_groups.reserve(m_groups.size() + std::size_t(pairs));
    ThrottledProgress bar(progress, title, n + pairs);
    long long done = 0;
    for (int i = n - 1; i >= 0; --i) {
        const std::uint32_t a = std::uint32_t(students[std::size_t(i)]->Index());
        for (int j = i + 1; j < n; ++j) {
            // difference takes positions in byItems, whereas the group stores indexes in the
            // task's list; the two numberings need not agree.
            m_groups.push_back({a, std::uint32_t(students[std::size_t(j)]->Index()), figures.difference(i, j)});
            if ((++done & 0xFFF) == 0) {
                if (cancel.isCancelled())
                    return false;
                bar.advance(done);
            }
        }
    }
    bar.advance(done);
    m_sorted = false;
    return true;
}

void TSwitch2GroupList::BuldList已决学生调班(const TStudent *主动学生, const TBan *目标班级)
{
    for (const TStudent *s : 目标班级->Students()) {
        if (s->BWK() == bwkUnmeaning)
            AddGroup(主动学生, s, 0.0);
    }
}

void TSwitch2GroupList::QuickSortASC(long long count)
{
    count = std::min<long long>(count, Count());
    if (m_groups.size() > 1 && count > 0) {
        // A partition sort run with an explicit stack (smaller part first) so that millions
        // of pairs cannot exhaust the call stack. The pivot is the median of the first,
        // middle and last difference: the pairs come roughly in ascending order (the free
        // students are ordered by restlessness, most similar last), where the first element
        // as pivot would make the sort quadratic.
        struct Range {
            long long left;
            long long right;
        };
        std::vector<Range> todo{{0, (long long)m_groups.size() - 1}};
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            const double pivot = medianOfThree(m_groups[std::size_t(r.left)].difference,
                                               m_groups[std::size_t(r.left + (r.right - r.left) / 2)].difference,
                                               m_groups[std::size_t(r.right)].difference);
            long long i = r.left;
            long long j = r.right;
            // Both scans stop at values equal to the pivot, and each swap moves both ends on, so
            // the loop ends even when all differences are equal. For 3, 1, 2 the pivot is 2: 3 and
            // 2 swap, giving 2, 1, 3, and the scans end with j = 1 and i = 2, leaving 0..1 to
            // sort.
            while (i <= j) {
                while (m_groups[std::size_t(i)].difference < pivot && i < r.right)
                    ++i;
                while (m_groups[std::size_t(j)].difference > pivot && j > r.left)
                    --j;
                if (i <= j) {
                    std::swap(m_groups[std::size_t(i)], m_groups[std::size_t(j)]);
                    ++i;
                    --j;
                }
            }
            const Range leftPart{r.left, j};
            const Range rightPart{i, r.right};
            // A part that lies wholly beyond `count` needs no order.
            const bool doLeft = r.left < j;
            // With count = 10 a right part starting at position 10 or later is dropped. Left parts
            // need no such test, because the ranges on the stack start below count.
            const bool doRight = i < r.right && i < count;
            if (doLeft && doRight) {
                const bool leftSmaller = j - r.left < r.right - i;
                // The smaller part is pushed last and taken next, which keeps the stack's depth
                // logarithmic in the number of groups.
                todo.push_back(leftSmaller ? rightPart : leftPart);
                todo.push_back(leftSmaller ? leftPart : rightPart);
            } else if (doLeft) {
                todo.push_back(leftPart);
            } else if (doRight) {
                todo.push_back(rightPart);
            }
        }
    }
    m_sorted = count >= Count();
    m_sortSCKind = sckASC;
}

double TSwitch2GroupList::StudentDifference(const TInst &inst, const TStudent &a, const TStudent &b)
{
    const PairFigures figures(inst, {&a, &b});
    return figures.difference(0, 1);
}

} // namespace fb
