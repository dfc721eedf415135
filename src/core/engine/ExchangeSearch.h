#pragma once
// The optimisation of a division run: exchanges of two free students between classes,
// scored by the evaluation book, in memory that grows with the number of students only.
//
// The units: SearchState (the division worked on: classes, counted sets, evaluation),
// PartnerOrder (strata and near partners), CountedSets (balanced values and segments per
// class), EveningSteps (evening counted sets, bringing wish students home), Annealing (the
// perturbation phase), Sweeps (steered and near sweeps), PairedSweep (two exchanges at once),
// ExchangeScreen (the closed-form estimate).
//
// Phases. First the values and segments the placement left spread by more than one student
// per class are evened out, and wish students brought home where that pays. Then the
// perturbation phase leaves the pairwise optima the first placement lands in; the best
// division it met is kept. Once more after it, a wish student outside its preset class is
// brought back there whatever that costs elsewhere: its usual partners seldom sit in that
// class, and no single exchange that brings it home pays at once for what it disturbs. Then
// trips of plain sweeps (the steered one, then the near partners) until a trip keeps nothing
// or the trip limit is reached; when a trip's sweeps keep nothing, a paired sweep looks for
// two exchanges that together raise the evaluation though neither does alone.
//
// Across strata an exchange is tried only when no balanced value ends spread by more than
// one student per class (or than it already was); the same holds for every evaluated
// segment, within strata too. Exchanges that would bring two members of a keep-apart group
// together are never tried. Class lists change only for kept exchanges. Every random choice
// comes from one generator seeded from the run's RandomSource, so a seeded run repeats exactly.

#include "common/Progress.h"
#include "engine/Annealing.h"
#include "engine/PartnerOrder.h"
#include "engine/SearchRandom.h"
#include "engine/SearchState.h"
#include "model/Forward.h"

#include <QString>

#include <span>

namespace fb {

class KeepApart;
struct DivisionRunReport;

class ExchangeSearch {
public:
    static constexpr int kNear = PartnerOrder::kNear;
    static constexpr int kLeastSearched = AnnealingPlan::kLeastSearched;

    // The free students of `inst`, settled, in that order; holds references to the task and
    // to `keepApart`, which must outlive the search.
    ExchangeSearch(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart);

    // Near pairs (each counted once) among the free students.
    long long nearPairs() const noexcept { return m_state.order().nearPairs(); }
    // The near partners of the free student at `position`, nearest first; fewer than
    // 2 × kNear when its stratum is small.
    std::span<const int> nearPartners(int position) const { return m_state.order().nearPartners(position); }
    // Whether the screen may weigh an exchange of the free students at positions i and j in
    // closed form: it sees no category item, so only students of one stratum qualify.
    bool closedFormFits(int i, int j) const { return m_state.order().sameStratum(i, j); }

    // Separates members of keep-apart groups that share a class, each by the best allowed
    // exchange with a free student of its stratum (of any stratum when none is allowed).
    // Stops early when cancelled.
    void separateGroups(const CancelToken &cancel);
    // Every phase. Returns false when cancelled; the best division met is then in place.
    bool run(int tripLimit, double otck, SearchRandom &random, ProgressSink &progress, const QString &title,
             const CancelToken &cancel, DivisionRunReport &report);

    // Searches on from the division in place: a perturbation phase of `tries` tries, the share
    // `steered` of them steered (see anneal), and the sweeps after it; the division it started
    // from comes back unless they beat it. Without progress (it runs beside other chains).
    // Returns false when cancelled; the best division met is then in place.
    bool polish(long long tries, double steered, SearchRandom &random, const CancelToken &cancel,
                DivisionRunReport &report);

private:
    // Trips of plain sweeps after the perturbation phase; returns false when cancelled.
    bool sweepTrips(int tripLimit, ExchangeScreen &screen, SearchRandom &random, ProgressSink &progress,
                    const QString &title, const CancelToken &cancel, DivisionRunReport &report);

    SearchState m_state;
};

} // namespace fb
