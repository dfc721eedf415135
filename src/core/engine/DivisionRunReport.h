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
    // Problems the run worked around (e.g. "DNF.0": restlessness could not be computed and
    // the free students were placed in task order).
    QStringList warnings;
};

} // namespace fb
