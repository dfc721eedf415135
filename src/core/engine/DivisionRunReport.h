#pragma once
// What a division run did: how it ended, how much it tried and how long each phase took.

#include <QStringList>

namespace fb {

struct DivisionRunReport {
    bool cancelled = false;        // stopped early on request; the division kept is complete
    int forcedStudents = 0;
    int freeStudents = 0;
    long long pairs = 0;           // near pairs among the free students, each counted once
    // Trips of the exchange search: the perturbation phase, then each round of sweeps.
    int trips = 0;
    long long triedPairs = 0;      // exchanges weighed over all trips
    long long exchanges = 0;       // exchanges kept, keep-together blocks moved included
    long long pairedExchanges = 0; // of those, kept two at a time by paired sweeps
    double evaluation = 0.0;       // the book's evaluation at the end
    // Wall time of each phase, in seconds.
    double secondsForced = 0.0;
    double secondsFirstPlacement = 0.0;  // restlessness and first placement
    // Moving keep-together blocks, building the strata and near partners, separating
    // keep-apart members.
    double secondsPairList = 0.0;
    double secondsTrips = 0.0;           // the exchange search and the block moves after it
    // Best mode (engine/BestMode.h): whether its phase ran, the division's 评价 (as
    // attainableEvaluation gives it) before and after it, its wall time, the chains it
    // planned, the threads they ran on and the share of their tries steered.
    bool best = false;
    // The clock stopped the chains long past the budget (a machine far slower than planned
    // for): the division is complete but a run from the same seed need not repeat it.
    bool bestCutShort = false;
    double bestEvaluationBefore = 0.0;
    double bestEvaluationAfter = 0.0;
    double secondsBest = 0.0;
    int bestChains = 0;
    int bestThreads = 0;
    double bestSteered = 0.0;
    // Problems the run worked around (e.g. "DNF.0": restlessness could not be computed and
    // the free students were placed in task order).
    QStringList warnings;
};

} // namespace fb
