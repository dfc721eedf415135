#pragma once
// The plain sweeps of the exchange search: each exchange kept only when it raises the
// evaluation. The steered sweep tries every free student against the kReach students on each
// side of it in its stratum's order, ranked by the screen's quick estimate of the class-mean
// and segment aims so that only the kWeigh most promising are weighed; the near sweep tries
// every free student against each of its near partners. Near partners alone move class means
// by small steps in few directions; the ranked window finds the partner whose difference
// mends what its two classes lack, which matters most for many large classes.

#include "common/Progress.h"
#include "engine/Indexed.h"

namespace fb {

class ExchangeScreen;
class SearchState;
class ThrottledProgress;
struct DivisionRunReport;

struct SweepReach {
    // Students on each side in the stratum's order ranked as partners in a steered sweep,
    // and how many of the best ranked the book weighs.
    static constexpr int kReach = 300;
    static constexpr int kWeigh = 4;
};

// Exchanges the free students i and j when that raises the evaluation: students of one
// stratum are weighed in closed form first (while a screen is told), the book decides what
// that lets through.
bool keepIfBetter(SearchState &state, int i, int j, DivisionRunReport &report);

// One steered sweep in `order` (positions); returns the exchanges kept, −1 when cancelled.
long long steeredSweep(SearchState &state, const Indexed<int> &order, ExchangeScreen &screen, ThrottledProgress &bar,
                       const CancelToken &cancel, DivisionRunReport &report);

// One sweep over the near partners in `order`, the bar advanced from `done`; returns the
// exchanges kept, −1 when cancelled.
long long nearSweep(SearchState &state, const Indexed<int> &order, ThrottledProgress &bar, long long done,
                    const CancelToken &cancel, DivisionRunReport &report);

} // namespace fb
