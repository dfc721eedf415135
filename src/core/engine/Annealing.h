#pragma once
// The perturbation phase of the exchange search: simulated annealing over exchanges of a
// student with a partner (PartnerOrder::partner). A worse exchange is kept with probability
// exp(Δ / T), T falling geometrically from the typical loss of an exchange of near students
// to a thousandth of it, so that the search leaves the pairwise optima the first placement
// lands in. A share of the tries may be steered instead: a class drawn at random, and there
// the student of the same stratum whom the screen rates best (the best mode, on intakes
// whose classes hold enough students of a stratum to choose from). Halfway through, a wish
// student the phase took out of its preset class is brought back there at any cost (the
// cooler half mends around it). The best division met is kept.
//
// The phase starts from the division the state holds and draws only from `random`, so it can
// be run again from another division, with another seed or length.

#include "common/Progress.h"

#include <QString>

namespace fb {

class ExchangeScreen;
class SearchRandom;
class SearchState;
struct DivisionRunReport;

struct AnnealingPlan {
    // Exchange tries per free student for each 20,000 of OTCK.
    static constexpr double kOtckPerTry = 20000.0;
    // A smaller intake gets the tries of this many students: a small intake needs many more
    // tries per student to come as close (and the whole phase still takes a fraction of a second).
    static constexpr int kLeastSearched = 10000;

    // The tries of a run of `students` free students with the given OTCK.
    static long long tries(int students, double otck);
};

// Runs `tries` exchange tries on `state`, the share `steered` of them (0 to 1) steered.
// `screen` decides exchanges of like students in closed form while the state tells it
// (SearchState::tellScreen; the book is told only of those kept); without it no try is
// steered. Progress is one stage titled `title`. Returns false when cancelled; the best
// division met is in place either way, and the report counts the tries and exchanges.
bool anneal(SearchState &state, ExchangeScreen &screen, long long tries, double steered, SearchRandom &random,
            ProgressSink &progress, const QString &title, const CancelToken &cancel, DivisionRunReport &report);

} // namespace fb
