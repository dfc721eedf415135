#pragma once
// The counted sets of a division run: each balanced division value (e.g. 男) and each
// evaluated segment (e.g. the top 60 of the total), with its members per class over every
// settled student, forced ones too. The search keeps every set within one student per class
// (or within the spread it already has), so it asks here before an exchange and reports each
// kept move. A plain value type: it holds no pointer into the task.
//
// Positions are places in the search's free list; sets are numbered balanced values first,
// then segments, and each free student's sets are listed ascending.

#include "engine/Indexed.h"
#include "model/Forward.h"

#include <climits>
#include <span>
#include <vector>

namespace fb {

class CountedSets {
public:
    CountedSets() = default;
    // The sets of `inst` and their counts as the task's students are settled now; `positionOf`
    // maps a student's Index to its free-list position (−1: not free).
    CountedSets(const TInst &inst, const Indexed<int> &positionOf, int freeStudents);

    int classes() const noexcept { return m_classes; }
    int count() const noexcept { return m_spread.size(); }
    // The balanced values come first: sets below this are balanced values.
    int valueSets() const noexcept { return m_valueSets; }
    bool isValue(int set) const noexcept { return set < m_valueSets; }

    // The sets the free student at `position` belongs to, ascending.
    std::span<const int> setsOf(int position) const;
    bool holds(int position, int set) const;
    // The two free students belong to the same sets: exchanging them moves no count.
    bool sameSets(int i, int j) const;
    // The sets of i come before those of j (lexicographically), for grouping by kind.
    bool setsBefore(int i, int j) const;

    // Members of `set` per class.
    std::span<const int> counts(int set) const { return m_counts.range(set * m_classes, (set + 1) * m_classes); }
    // Most − least members of `set` in a class.
    int spread(int set) const { return m_spread[set]; }

    // Whether exchanging free students i (in class ci) and j (in class cj) leaves no set
    // one of the two holds and the other does not spread by more than one student per class,
    // or than it already is. Only the sets below `upTo` are checked.
    bool keepsEven(int i, int ci, int j, int cj, int upTo = INT_MAX) const;
    // Whether moving one member of `set` from class `from` to class `to` keeps it even so.
    bool movingKeepsEven(int set, int from, int to) const;
    // The same for given counts of `classes` classes whose spread is `spread`.
    static bool movingKeepsEven(std::span<const int> counts, int spread, int from, int to);

    // The counts follow the free student at `position`, who moved from `from` to `to`.
    void move(int position, int from, int to);

private:
    void refreshSpread(int set);

    int m_classes = 0;
    int m_valueSets = 0;
    Indexed<int> m_setStart;  // per free-list position, plus an end mark, into m_sets
    Indexed<int> m_sets;      // the sets of each free student, ascending
    Indexed<int> m_counts;    // per set and class
    Indexed<int> m_spread;    // per set
};

} // namespace fb
