#pragma once
// Candidate exchanges of the pair-switch optimisation: every pair of free students with
// how much the two differ, sorted so that the most similar pairs come first. Also the
// suggestion lists of a manual move (one settled student against each student of a class).
//
// The list owns its groups. A group names its two students by their position in the task's
// student list (16 bytes a pair: a list of 3000 free students holds 4.5 million pairs).

#include "common/Progress.h"
#include "model/Enums.h"
#include "model/Forward.h"

#include <cstdint>
#include <vector>

namespace fb {

// How many pairs each optimisation trip tries, from the number of pairs P, of evaluation
// items E and the account's OTCK (pair trials per item): base = OTCK / E; the first trip
// tries n = √P · √base pairs (at most P; all P when OTCK ≥ E · P), trip k tries
// (n − base) / 2ᵏ + base. Every value is taken to the nearest integer, halves to even.
struct SwitchBudget {
    long long base = 0;
    long long n = 0;
    long long a = 0;  // n − base, or 0 when every trip tries all pairs

    static SwitchBudget of(long long pairs, long long items, double otck);
    // Pairs tried by trip k (0-based), never more than `pairs`.
    long long toTry(int k, long long pairs) const;
};

// Nearest integer, a value exactly halfway going to the even neighbour.
long long roundHalfEven(double x);

class TSwitch2GroupList {
public:
    explicit TSwitch2GroupList(TInst *inst) : m_inst(inst) {}

    int Count() const noexcept { return int(m_groups.size()); }
    TStudent *Item(int group, int which) const;
    double Difference(int group) const { return m_groups.at(std::size_t(group)).difference; }
    bool Sorted() const noexcept { return m_sorted; }
    TSorSCKind SortSCKind() const noexcept { return m_sortSCKind; }

    void AddGroup(const TStudent *item0, const TStudent *item1, double difference);
    // One group for every pair of `byItems`: for i from the last down to the first, for
    // every j after i, (byItems[i], byItems[j], their difference). Reports progress under
    // `title`; returns false when cancelled (the list is then incomplete).
    bool BuldList(const TStudentList &byItems, const QString &title, ProgressSink &progress,
                  const CancelToken &cancel);
    // (主动学生, s, 0) for every student s of 目标班级 without a preset, in class order.
    void BuldList已决学生调班(const TStudent *主动学生, const TBan *目标班级);
    // Ascending by difference (a partition sort; equal differences may change their
    // relative order).
    void QuickSortASCAll() { QuickSortASC(Count()); }
    // Puts the `count` smallest differences first, in ascending order; the groups after
    // them hold the larger differences in no particular order. The optimisation never looks
    // beyond its largest budget, so it sorts no further.
    void QuickSortASC(long long count);

    // How much two students differ in the aims of the task's evaluation book: the mean of
    // the aspects in which they differ, each scaled by its item's PC0 (0 when they differ
    // in nothing). Reads the model; the list precomputes the same figures for BuldList.
    static double StudentDifference(const TInst &inst, const TStudent &a, const TStudent &b);

private:
    struct Group {
        std::uint32_t a;
        std::uint32_t b;
        double difference;
    };

    TInst *m_inst;
    std::vector<Group> m_groups;
    bool m_sorted = false;
    TSorSCKind m_sortSCKind = sckASC;
};

} // namespace fb
