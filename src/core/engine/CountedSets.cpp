/*
 * Numbers the sets, counts their members per class, and answers from those counts whether a move
 * would make a set less even. Each free student's sets lie ascending in one flat array, which lets
 * two students be compared or merged in a single pass. The checks change nothing; `move` must
 * follow every kept move, or later answers rest on old counts.
 */
#include "engine/CountedSets.h"

#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"

#include <algorithm>

namespace fb {

// Set numbers are handed out in increasing order and appended to each student's list as they come,
// so the lists end up ascending without a sort.
CountedSets::CountedSets(const TInst &inst, const Indexed<int> &positionOf, int freeStudents)
    : m_classes(inst.TrackCount())
{
    Indexed<std::vector<int>> setsOf(freeStudents);
    int sets = 0;
    const auto addMember = [&](const TStudent &s, int set) {
        // Every settled student counts, but only free ones get a list of sets, as only they can be
        // exchanged. A student not yet settled adds to no class.
        if (const TBan *ban = s.SettledBan())
            ++m_counts[set * m_classes + ban->Index()];
        if (const int i = positionOf[s.Index()]; i >= 0)
            setsOf[i].push_back(set);
    };
    const TDSubjects &dSubjects = *inst.DSubjects();
    for (int d = 0; d < dSubjects.Count(); ++d) {
        for (const auto &value : *dSubjects.at(d)->DivisionItems()) {
            if (!value->NeedEV() || !value->EVIfAny())
                continue;
            const int set = sets++;
            m_counts.resize(sets * m_classes, 0);
            for (const auto &s : *inst.Students()) {
                if (s->DSubjects()[std::size_t(d)].DivisionedItem == value.get())
                    addMember(*s, set);
            }
        }
    }
    // Taken between the two loops, when only balanced values have been numbered.
    m_valueSets = sets;
    for (const auto &subject : *inst.MSubjects()) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                if (!segment->NeedEV() || !segment->EV())
                    continue;
                const int set = sets++;
                m_counts.resize(sets * m_classes, 0);
                for (const TStudent *s : segment->Students())
                    addMember(*s, set);
            }
        }
    }
    m_spread.resize(sets);
    for (int set = 0; set < sets; ++set)
        refreshSpread(set);
    // Joins the lists end to end. If student 0 holds sets 0 and 3 and student 1 holds set 3,
    // m_sets is 0, 3, 3 and m_setStart is 0, 2, 3; the extra end mark spares the last student a
    // special case.
    m_setStart.assign(freeStudents + 1, 0);
    for (int i = 0; i < freeStudents; ++i) {
        for (const int set : setsOf[i])
            m_sets.push_back(set);
        m_setStart[i + 1] = m_sets.size();
    }
}

std::span<const int> CountedSets::setsOf(int position) const
{
    return m_sets.range(m_setStart[position], m_setStart[position + 1]);
}

// The binary search depends on the ascending order.
bool CountedSets::holds(int position, int set) const
{
    const std::span<const int> sets = setsOf(position);
    return std::binary_search(sets.begin(), sets.end(), set);
}

// The four-iterator form also compares lengths, so a list that merely begins like the other is not
// equal.
bool CountedSets::sameSets(int i, int j) const
{
    const std::span<const int> x = setsOf(i), y = setsOf(j);
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

bool CountedSets::setsBefore(int i, int j) const
{
    const std::span<const int> x = setsOf(i), y = setsOf(j);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

// Walks both ascending lists like a merge. With i in sets 0 and 3 and j in 1 and 3, set 0 is
// tested from ci to cj, set 1 from cj to ci, and set 3 is skipped. Sets can be tested one by one
// because a move in one leaves the others' counts alone.
bool CountedSets::keepsEven(int i, int ci, int j, int cj, int upTo) const
{
    // Sets both hold stay as they are; each set only one holds moves one member.
    const std::span<const int> xs = setsOf(i), ys = setsOf(j);
    auto x = xs.begin(), y = ys.begin();
    while (x != xs.end() || y != ys.end()) {
        if (y == ys.end() || (x != xs.end() && *x < *y)) {
            if (*x < upTo && !movingKeepsEven(*x, ci, cj))
                return false;
            ++x;
        } else if (x == xs.end() || *y < *x) {
            if (*y < upTo && !movingKeepsEven(*y, cj, ci))
                return false;
            ++y;
        } else {
            ++x;
            ++y;
        }
    }
    return true;
}

bool CountedSets::movingKeepsEven(int set, int from, int to) const
{
    return movingKeepsEven(counts(set), m_spread[set], from, to);
}

// Tests a move without making it. With counts 5, 4, 4, 2 and spread 3, moving from the second
// class to the third gives 5, 3, 5, 2, still 3 apart and allowed; moving from the second to the
// first gives 6, 3, 4, 2, which is refused.
bool CountedSets::movingKeepsEven(std::span<const int> counts, int spread, int from, int to)
{
    const auto at = [&](int c) { return counts[std::size_t(c)]; };
    // From a fuller class to an emptier one both counts stay within the old least and most.
    if (at(from) > at(to))
        return true;
    // Otherwise the two end at least 2 apart, more than a set within one student allows.
    if (spread <= 1)
        return false;
    int newLeast = INT_MAX, newMost = INT_MIN;
    for (int c = 0; c < int(counts.size()); ++c) {
        const int now = at(c) - (c == from ? 1 : 0) + (c == to ? 1 : 0);
        newLeast = std::min(newLeast, now);
        newMost = std::max(newMost, now);
    }
    return newMost - newLeast <= spread;
}

// Moves one student, so an exchange takes two calls. The spread is right for the division only
// after the second.
void CountedSets::move(int position, int from, int to)
{
    for (const int set : setsOf(position)) {
        m_counts[set * m_classes + from] -= 1;
        m_counts[set * m_classes + to] += 1;
        refreshSpread(set);
    }
}

// Scans the whole row, because one changed count does not tell whether another class still holds
// the old least or most. Without classes the row is empty and its end must not be dereferenced.
void CountedSets::refreshSpread(int set)
{
    const std::span<const int> c = counts(set);
    const auto [least, most] = std::minmax_element(c.begin(), c.end());
    m_spread[set] = m_classes > 0 ? *most - *least : 0;
}

} // namespace fb
