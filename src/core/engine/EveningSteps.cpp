#include "engine/EveningSteps.h"

#include "engine/SearchState.h"
#include "model/TStudent.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace fb {

namespace {

bool wishMet(const SearchState &state, int position)
{
    const TStudent &s = state.student(position);
    return s.BWK() == bwkWish && state.classOf(position) == s.WantBanSN1() - 1;
}

// The best allowed exchange of a member of `set` in a class `fromClass` accepts with a
// non-member in a class `toClass` accepts (sets below `relaxed` checked); {−1, −1} when none
// is allowed. A wish met stays met (the search seldom finds its way back). Large classes are
// first sampled evenly so that a step stays cheap, and tried whole when the sample allows no
// exchange.
template <class From, class To>
std::pair<int, int> bestMove(SearchState &state, int set, int relaxed, From fromClass, To toClass)
{
    std::vector<int> from, to;
    for (int i = 0; i < state.size(); ++i) {
        if (wishMet(state, i))
            continue;
        const int ban = state.classOf(i);
        const bool member = state.sets().holds(i, set);
        if (member && fromClass(ban))
            from.push_back(i);
        else if (!member && toClass(ban))
            to.push_back(i);
    }
    int bestI = -1, bestJ = -1;
    for (const std::size_t sample : {std::size_t(48), std::max(from.size(), to.size())}) {
        double best = -std::numeric_limits<double>::infinity();
        const std::size_t fromTaken = std::min(sample, from.size());
        const std::size_t toTaken = std::min(sample, to.size());
        for (std::size_t x = 0; x < fromTaken; ++x) {
            const int i = from[x * from.size() / fromTaken];
            for (std::size_t y = 0; y < toTaken; ++y) {
                const int j = to[y * to.size() / toTaken];
                if (state.beats(i, j, relaxed, best)) {
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        if (bestI >= 0 || sample >= std::max(from.size(), to.size()))
            break;
    }
    return {bestI, bestJ};
}

// The set spread most (more than one student per class), balanced values before segments,
// among those not given up; −1 when none.
int worstSet(const SearchState &state, const std::vector<char> &givenUp)
{
    const CountedSets &sets = state.sets();
    int worst = -1, worstSpread = 1;
    for (int set = 0; set < int(givenUp.size()); ++set) {
        if (givenUp[std::size_t(set)] || (worst >= 0 && sets.isValue(worst) && !sets.isValue(set)))
            continue;
        const std::span<const int> counts = sets.counts(set);
        const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
        if (*hi - *lo > worstSpread) {
            worstSpread = *hi - *lo;
            worst = set;
        }
    }
    return worst;
}

// One step of evening `set`: the exchange made, or false when none is allowed.
bool evenOnce(SearchState &state, int set)
{
    const CountedSets &sets = state.sets();
    const std::span<const int> counts = sets.counts(set);
    const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
    const int most = *hi, fewest = *lo;
    const int mostClass = int(hi - counts.begin()), fewestClass = int(lo - counts.begin());
    const auto at = [&](int c) { return counts[std::size_t(c)]; };
    // A balanced value is evened even at the price of a segment; a segment only without.
    const int relaxed = sets.isValue(set) ? sets.valueSets() : INT_MAX;
    // Members in a class holding the most, non-members in one holding the fewest: one such
    // pair first, then any (one may allow what another does not).
    auto [bestI, bestJ] = bestMove(state, set, relaxed, [&](int c) { return c == mostClass; },
                                   [&](int c) { return c == fewestClass; });
    if (bestI < 0)
        std::tie(bestI, bestJ) = bestMove(state, set, relaxed, [&](int c) { return at(c) == most; },
                                          [&](int c) { return at(c) == fewest; });
    // Through a third class: a member passes from a fullest class to it, and one of its own
    // members on to an emptiest class; the first step is taken back when no second is
    // allowed. A few such classes at most, so that a set no chain can even costs little with
    // many classes.
    for (int via = 0, tried = 0; bestI < 0 && via < state.classes() && tried < kEveningVias; ++via) {
        if (at(via) == most || at(via) == fewest)
            continue;
        ++tried;
        const auto [i, j] = bestMove(state, set, relaxed, [&](int c) { return at(c) == most; },
                                     [&](int c) { return c == via; });
        if (i < 0)
            continue;
        state.exchange(i, j);
        std::tie(bestI, bestJ) = bestMove(state, set, relaxed, [&](int c) { return c == via; },
                                          [&](int c) { return at(c) == fewest; });
        if (bestI < 0)
            state.exchange(i, j);
    }
    if (bestI < 0)
        return false;
    state.exchange(bestI, bestJ);
    return true;
}

} // namespace

void evenCountedSets(SearchState &state, const CancelToken &cancel)
{
    const int sets = state.classes() > 0 ? state.sets().count() : 0;
    std::vector<char> givenUp(std::size_t(sets), 0);
    for (int step = 0; step < state.size() && !cancel.isCancelled(); ++step) {
        const int worst = worstSet(state, givenUp);
        if (worst < 0)
            return;
        if (!evenOnce(state, worst))
            givenUp[std::size_t(worst)] = 1;
    }
}

bool meetWishes(SearchState &state, bool atAnyCost, const CancelToken &cancel)
{
    bool moved = false;
    for (int i = 0; i < state.size() && !cancel.isCancelled(); ++i) {
        const TStudent &a = state.student(i);
        const int wished = a.WantBanSN1() - 1;
        if (a.BWK() != bwkWish || wished < 0 || wished >= state.classes() || state.classOf(i) == wished)
            continue;
        int bestJ = -1;
        double best = atAnyCost ? -std::numeric_limits<double>::infinity() : 0.0;
        for (int j = 0; j < state.size(); ++j) {
            // Taking a met wish's place would only trade one wish for another.
            if (state.classOf(j) == wished && !wishMet(state, j) && state.beats(i, j, state.sets().valueSets(), best))
                bestJ = j;
        }
        if (bestJ >= 0) {
            state.exchange(i, bestJ);
            moved = true;
        }
    }
    return moved;
}

} // namespace fb
