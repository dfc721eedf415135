#pragma once
// The order in which the exchange search looks for partners. Free students are grouped into
// strata by their balanced division values (e.g. 男·住校), and within a stratum ordered by
// their standardised distance from the subject averages summed over the subjects. A student's
// near partners are the 2 × kNear students of its stratum closest to it in all its
// standardised marks at once, looked for among the kWindow students on each side of it in
// that order. Exchanging within a stratum leaves every category count of every class as it is.
//
// Positions are places in the search's free list; places are places in the order.

#include "engine/Indexed.h"
#include "engine/SearchRandom.h"
#include "model/Forward.h"

#include <span>
#include <vector>

namespace fb {

class PartnerOrder {
public:
    // Partners on each side of a student in its stratum's order.
    static constexpr int kNear = 6;
    // Students on each side in the stratum's order among whom the near partners are chosen.
    static constexpr int kWindow = 40;

    PartnerOrder() = default;
    // The order of `free` (the search's free list) in `inst`, whose subjects' mark SDs are known.
    PartnerOrder(const TInst &inst, const std::vector<TStudent *> &free);

    // The strata the order of `free` would have, without ordering anything.
    static int countStrata(const TInst &inst, const std::vector<TStudent *> &free);

    int size() const noexcept { return m_stratumOf.size(); }
    int strata() const noexcept { return m_stratumStart.size() - 1; }
    int stratumOf(int position) const { return m_stratumOf[position]; }
    bool sameStratum(int i, int j) const { return m_stratumOf[i] == m_stratumOf[j]; }
    // The places of `stratum`: [first, end).
    int stratumFirst(int stratum) const { return m_stratumStart[stratum]; }
    int stratumEnd(int stratum) const { return m_stratumStart[stratum + 1]; }
    int placeOf(int position) const { return m_place[position]; }
    int at(int place) const { return m_byStratum[place]; }

    // The near partners of the free student at `position`, nearest first; fewer than
    // 2 × kNear when its stratum is small.
    std::span<const int> nearPartners(int position) const;
    // Near pairs, each counted once.
    long long nearPairs() const noexcept { return m_nearPairs; }

    // A partner for the student at `position`: a near one, or (when `wide`) any of its
    // stratum, now and then any free student; −1 when its stratum has no one else.
    int partner(int position, bool wide, SearchRandom &random) const;

private:
    // Strata and their order; returns the standardised marks, `subjects` per position.
    Indexed<double> orderStrata(const TInst &inst, const std::vector<TStudent *> &free);
    // The near partners from the standardised marks `z` of `subjects` subjects.
    void findNearPartners(const Indexed<double> &z, int subjects);

    Indexed<int> m_stratumStart;  // per stratum, plus an end mark: its first place
    Indexed<int> m_byStratum;     // per place: the free-list position, stratum by stratum
    Indexed<int> m_stratumOf;     // per position
    Indexed<int> m_place;         // per position: its place
    Indexed<int> m_near;          // per position 2 × kNear partners, nearest first, −1: none
    long long m_nearPairs = 0;
};

} // namespace fb
