#pragma once
// The paired sweep of the exchange search: for each pair of classes, two exchanges between
// them that together raise the evaluation though neither does alone. A pair of exchanges
// between classes c and d moves the two classes' entries by the sum of the students'
// differences, v = v₁ + v₂, so the screen's estimate of the pair is e₁ + e₂ + 2·Σ h·v₁·v₂:
// two exchanges that each make things worse can together mend what one alone overshoots.
// Its work grows with the square of the intake, so it runs only in small intakes, which is
// where single exchanges run out soonest.

#include "common/Progress.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace fb {

class ExchangeScreen;
class SearchRandom;
class SearchState;
struct DivisionRunReport;

// The exchanges between two classes c and d that a paired sweep weighs, in the screen's
// estimate: an exchange whose students' values differ by v (d's student minus c's) is
// estimated at Σ v·g + v²·h, and two exchanges taken together at the sum of their estimates
// plus 2·Σ h·v₁·v₂.
struct ExchangeListing {
    std::size_t items = 0;
    std::vector<std::pair<int, int>> exchanges;  // (c's student, d's student)
    std::vector<double> estimates;               // each exchange's estimate alone
    std::vector<double> lengths;                 // √Σ h·v²
    std::vector<double> differences;             // v, `items` per exchange

    void clear();
    void add(int i, int j, const double *xi, const double *xj, const double *g, const double *h);
    int count() const noexcept { return int(exchanges.size()); }
};

// Two exchanges of a listing, by index, and their estimate together.
struct PairChoice {
    int first = -1;
    int second = -1;
    double estimate = 0.0;
};

// The pair of exchanges sharing no student with the lowest estimate below 0, the first of
// them among the `firsts` exchanges with the lowest estimates alone; none found: first −1.
PairChoice bestPair(const ExchangeListing &listing, const double *h, int firsts);

struct PairedSweepLimits {
    // The exchanges between two classes with the best estimates each tried as the first of a
    // pair, and the most exchanges a sweep may list per free student.
    static constexpr int kFirsts = 32;
    static constexpr int kListedPerStudent = 256;
};

// One paired sweep: for class pairs in random order, the best pair of exchanges between the
// two classes, kept when it raises the evaluation. Only students of one stratum and the same
// counted sets are exchanged, so no count moves; the screen weighs the best pair in closed
// form, the book has the last word. Returns the exchanges kept (0 when the intake is too
// large for a sweep), −1 when cancelled.
long long pairedSweep(SearchState &state, ExchangeScreen &screen, SearchRandom &random, const CancelToken &cancel,
                      DivisionRunReport &report);

} // namespace fb
