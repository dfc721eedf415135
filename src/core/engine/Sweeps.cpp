/*
 * Improves a division by trying exchanges of two students and keeping those that raise the
 * evaluation. Both sweeps walk the given positions and hand each pair to keepIfBetter, which
 * filters it and lets the book decide; the steered sweep first narrows the partners with
 * rankPartners. The state always holds the division reached so far, so a cancelled sweep leaves
 * its kept exchanges in place and counted in the report.
 */
#include "engine/Sweeps.h"

#include "engine/DivisionRunReport.h"
#include "engine/ExchangeScreen.h"
#include "engine/SearchState.h"
#include "engine/ThrottledProgress.h"

#include <algorithm>
#include <utility>

namespace fb {

namespace {

// The partners of i (in class c) among the kReach students on each side of it in its
// stratum's order with the kWeigh lowest estimates below 0, lowest first; returns how many.
int rankPartners(const SearchState &state, const ExchangeScreen &screen, int i,
                 std::pair<double, int> (&ranked)[SweepReach::kWeigh])
{
    constexpr int weigh = SweepReach::kWeigh;
    const PartnerOrder &order = state.order();
    const int c = state.classOf(i);
    const int stratum = order.stratumOf(i);
    const int place = order.placeOf(i);
    const int lo = std::max(order.stratumFirst(stratum), place - SweepReach::kReach);
    // The end is exclusive: at place 10 of a stratum covering places 0 to 999 the window is places
    // 0 to 310. The student itself falls out below, being in its own class.
    const int hi = std::min(order.stratumEnd(stratum), place + SweepReach::kReach + 1);
    int taken = 0;
    for (int p = lo; p < hi; ++p) {
        const int j = order.at(p);
        const int d = state.classOf(j);
        if (d == c || !screen.steerable(j))
            continue;
        const double e = screen.estimate(i, c, j, d);
        if (e >= 0.0 || (taken == weigh && e >= ranked[weigh - 1].first))
            continue;
        // A full list gives up its last entry. With −9, −5, −2, −1 held, an estimate of −6 drops
        // −1 and shifts the others to give −9, −6, −5, −2.
        int r = taken < weigh ? taken++ : weigh - 1;
        for (; r > 0 && ranked[r - 1].first > e; --r)
            ranked[r] = ranked[r - 1];
        ranked[r] = {e, j};
    }
    return taken;
}

} // namespace

bool keepIfBetter(SearchState &state, int i, int j, DivisionRunReport &report)
{
    const int c = state.classOf(i);
    const int d = state.classOf(j);
    if (c == d)
        return false;
    // The closed form comes first to spare the book; a pair refused here still counts as tried,
    // while one refused by allowed does not.
    if (state.closedForm(i, j) && state.screen()->change(i, c, j, d) <= 0.0) {
        ++report.triedPairs;
        return false;
    }
    if (!state.allowed(i, j))
        return false;
    ++report.triedPairs;
    // The book holds the exchange after this call, so either keep or undo must follow. An
    // unchanged evaluation is undone.
    if (state.tryExchange(i, j) > 0.0) {
        state.keep(i, j);
        return true;
    }
    state.undo(i, j);
    return false;
}

long long steeredSweep(SearchState &state, const Indexed<int> &order, ExchangeScreen &screen, ThrottledProgress &bar,
                       const CancelToken &cancel, DivisionRunReport &report)
{
    long long kept = 0;
    std::pair<double, int> ranked[SweepReach::kWeigh];
    for (int x = 0; x < order.size(); ++x) {
        if (cancel.isCancelled()) {
            report.exchanges += kept;
            return -1;
        }
        const int i = order[x];
        if (screen.steerable(i)) {
            const int taken = rankPartners(state, screen, i, ranked);
            for (int r = 0; r < taken; ++r) {
                if (keepIfBetter(state, i, ranked[r].second, report)) {
                    ++kept;
                    // The remaining estimates were made for the class the student has just left,
                    // so they no longer apply.
                    break;
                }
            }
        }
        bar.advance(x + 1);
    }
    report.exchanges += kept;
    return kept;
}

long long nearSweep(SearchState &state, const Indexed<int> &order, ThrottledProgress &bar, long long done,
                    const CancelToken &cancel, DivisionRunReport &report)
{
    long long kept = 0;
    for (int x = 0; x < order.size(); ++x) {
        if (cancel.isCancelled()) {
            report.exchanges += kept;
            return -1;
        }
        const int i = order[x];
        // There is no stop after a success: keepIfBetter reads the classes afresh, so one student
        // may move several times in a visit.
        for (const int j : state.order().nearPartners(i)) {
            if (keepIfBetter(state, i, j, report))
                ++kept;
        }
        bar.advance(done + x + 1);
    }
    report.exchanges += kept;
    return kept;
}

} // namespace fb
