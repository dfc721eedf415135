#include "engine/PairedSweep.h"

#include "engine/DivisionRunReport.h"
#include "engine/ExchangeScreen.h"
#include "engine/KeepApart.h"
#include "engine/SearchRandom.h"
#include "engine/SearchState.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fb {

void ExchangeListing::clear()
{
    exchanges.clear();
    estimates.clear();
    lengths.clear();
    differences.clear();
}

void ExchangeListing::add(int i, int j, const double *xi, const double *xj, const double *g, const double *h)
{
    double estimate = 0.0, squares = 0.0;
    for (std::size_t f = 0; f < items; ++f) {
        const double v = xj[f] - xi[f];
        differences.push_back(v);
        estimate += v * (g[f] + v * h[f]);
        squares += h[f] * v * v;
    }
    exchanges.emplace_back(i, j);
    estimates.push_back(estimate);
    lengths.push_back(std::sqrt(squares));
}

PairChoice bestPair(const ExchangeListing &listing, const double *h, int firsts)
{
    const std::size_t count = listing.exchanges.size();
    const std::size_t items = listing.items;
    PairChoice best;
    if (count < 2)
        return best;
    std::vector<std::size_t> first(count);
    std::iota(first.begin(), first.end(), std::size_t(0));
    const auto tried = first.begin() + std::min<std::ptrdiff_t>(firsts, std::ptrdiff_t(count));
    std::partial_sort(first.begin(), tried, first.end(),
                      [&](std::size_t x, std::size_t y) { return listing.estimates[x] < listing.estimates[y]; });
    std::vector<double> hp(items);
    for (auto r = first.begin(); r != tried; ++r) {
        const std::size_t p = *r;
        const double *vp = listing.differences.data() + p * items;
        for (std::size_t f = 0; f < items; ++f)
            hp[f] = h[f] * vp[f];
        const double alone = listing.estimates[p];
        const double twice = 2.0 * listing.lengths[p];
        const auto [a1, b1] = listing.exchanges[p];
        for (std::size_t q = 0; q < count; ++q) {
            // The cross term Σ h·vp·vq is no lower than −|vp|·|vq| in the h-weighted length
            // (Cauchy–Schwarz, h ≥ 0): that alone rules out about three pairs in four.
            const double together = alone + listing.estimates[q];
            if (together - twice * listing.lengths[q] >= best.estimate)
                continue;
            const auto [a2, b2] = listing.exchanges[q];
            if (a2 == a1 || b2 == b1)
                continue;
            const double *vq = listing.differences.data() + q * items;
            // Four running sums: one long chain of additions would leave the pipeline idle.
            double part[4] = {0.0, 0.0, 0.0, 0.0};
            std::size_t f = 0;
            for (; f + 4 <= items; f += 4) {
                for (std::size_t u = 0; u < 4; ++u)
                    part[u] += hp[f + u] * vq[f + u];
            }
            for (; f < items; ++f)
                part[0] += hp[f] * vq[f];
            const double estimate = together + 2.0 * ((part[0] + part[1]) + (part[2] + part[3]));
            if (estimate < best.estimate)
                best = {int(p), int(q), estimate};
        }
    }
    return best;
}

namespace {

// Exchanges a sweep would list: pairs of steerable students of one stratum in different
// classes. The sweep lists every one of them, which grows with the square of the intake.
long long exchangesToList(const SearchState &state, const ExchangeScreen &screen)
{
    const int classes = state.classes();
    const int strata = state.order().strata();
    Indexed<long long> perClass(strata * classes, 0);
    for (int i = 0; i < state.size(); ++i) {
        if (screen.steerable(i))
            ++perClass[state.order().stratumOf(i) * classes + state.classOf(i)];
    }
    long long listed = 0;
    for (int stratum = 0; stratum < strata; ++stratum) {
        long long all = 0, within = 0;
        for (const long long inClass : perClass.range(stratum * classes, (stratum + 1) * classes)) {
            all += inClass;
            within += inClass * inClass;
        }
        listed += (all * all - within) / 2;
    }
    return listed;
}

// The free students grouped by kind (one stratum, the same counted sets), and each one's kind.
struct Kinds {
    Indexed<int> byKind;
    Indexed<int> kindOf;
};

Kinds kindsOf(const SearchState &state)
{
    const PartnerOrder &order = state.order();
    const CountedSets &sets = state.sets();
    Kinds kinds{Indexed<int>(state.size()), Indexed<int>(state.size())};
    std::iota(kinds.byKind.begin(), kinds.byKind.end(), 0);
    std::sort(kinds.byKind.begin(), kinds.byKind.end(), [&](int i, int j) {
        if (order.stratumOf(i) != order.stratumOf(j))
            return order.stratumOf(i) < order.stratumOf(j);
        return sets.setsBefore(i, j);
    });
    for (int x = 0, k = 0; x < state.size(); ++x) {
        const int i = kinds.byKind[x];
        if (x > 0 && !(order.sameStratum(kinds.byKind[x - 1], i) && sets.sameSets(kinds.byKind[x - 1], i)))
            ++k;
        kinds.kindOf[i] = k;
    }
    return kinds;
}

// Every pair of classes (c·classes + d, c < d), in random order.
Indexed<int> classPairsInRandomOrder(int classes, SearchRandom &random)
{
    Indexed<int> pairs;
    for (int c = 0; c < classes; ++c) {
        for (int d = c + 1; d < classes; ++d)
            pairs.push_back(c * classes + d);
    }
    for (int x = pairs.size() - 1; x > 0; --x)
        std::swap(pairs[x], pairs[random.below(x + 1)]);
    return pairs;
}

// Lists the exchanges between classes c and d of students of one kind that the screen may
// weigh and no keep-apart group forbids, with the slopes g and h of the two classes.
void listExchanges(const SearchState &state, const ExchangeScreen &screen, const Kinds &kinds, int c, int d,
                   const double *g, const double *h, ExchangeListing &listing)
{
    listing.clear();
    // The two classes' students as they are now, kind by kind.
    std::vector<int> inC, inD;
    for (const int i : kinds.byKind) {
        if (screen.steerable(i) && (state.classOf(i) == c || state.classOf(i) == d))
            (state.classOf(i) == c ? inC : inD).push_back(i);
    }
    const KeepApart &keepApart = state.keepApart();
    const auto kindAt = [&](const std::vector<int> &students, std::size_t x) { return kinds.kindOf[students[x]]; };
    for (std::size_t x = 0, y = 0; x < inC.size() && y < inD.size();) {
        const int k = kindAt(inC, x);
        const int l = kindAt(inD, y);
        if (k != l) {
            ++(k < l ? x : y);
            continue;
        }
        std::size_t xEnd = x + 1, yEnd = y + 1;
        while (xEnd < inC.size() && kindAt(inC, xEnd) == k)
            ++xEnd;
        while (yEnd < inD.size() && kindAt(inD, yEnd) == k)
            ++yEnd;
        for (std::size_t a = x; a < xEnd; ++a) {
            const int i = inC[a];
            for (std::size_t b = y; b < yEnd; ++b) {
                const int j = inD[b];
                if (screen.alike(i, j) && (keepApart.empty() || keepApart.allowsExchange(state.student(i), state.student(j))))
                    listing.add(i, j, screen.values(i), screen.values(j), g, h);
            }
        }
        x = xEnd;
        y = yEnd;
    }
}

// Makes the pair `choice` of `listing` (between classes c and d) when the screen and then the
// book find that it raises the evaluation; returns the exchanges kept (2 or 0).
int keepPairIfBetter(SearchState &state, ExchangeScreen &screen, const ExchangeListing &listing,
                     const PairChoice &choice, int c, int d, DivisionRunReport &report)
{
    const std::size_t items = listing.items;
    const double *vp = listing.differences.data() + std::size_t(choice.first) * items;
    const double *vq = listing.differences.data() + std::size_t(choice.second) * items;
    std::vector<double> both(items);
    for (std::size_t f = 0; f < items; ++f)
        both[f] = vp[f] + vq[f];
    ++report.triedPairs;
    if (screen.changeAlong(c, d, both.data()) <= 0.0)
        return 0;
    const auto [a1, b1] = listing.exchanges[std::size_t(choice.first)];
    const auto [a2, b2] = listing.exchanges[std::size_t(choice.second)];
    const double before = state.evaluation();
    state.exchange(a1, b1);
    state.exchange(a2, b2);
    if (state.evaluation() > before)
        return 2;
    // Back as it was, in the reverse order.
    state.exchange(a2, b2);
    state.exchange(a1, b1);
    return 0;
}

} // namespace

long long pairedSweep(SearchState &state, ExchangeScreen &screen, SearchRandom &random, const CancelToken &cancel,
                      DivisionRunReport &report)
{
    if (exchangesToList(state, screen) > static_cast<long long>(PairedSweepLimits::kListedPerStudent) * state.size())
        return 0;
    const Kinds kinds = kindsOf(state);
    // The slopes come from the weights: as they are now.
    screen.reweigh();
    const Indexed<int> classPairs = classPairsInRandomOrder(state.classes(), random);
    const auto items = std::size_t(screen.items());
    std::vector<double> g(items), h(items);
    ExchangeListing listing;
    listing.items = items;
    long long kept = 0;
    const auto counted = [&](long long result) {
        report.exchanges += kept;
        report.pairedExchanges += kept;
        return result;
    };
    for (const int classPair : classPairs) {
        if (cancel.isCancelled())
            return counted(-1);
        const int c = classPair / state.classes();
        const int d = classPair % state.classes();
        screen.slopes(c, d, g.data(), h.data());
        listExchanges(state, screen, kinds, c, d, g.data(), h.data(), listing);
        const PairChoice choice = bestPair(listing, h.data(), PairedSweepLimits::kFirsts);
        if (choice.first >= 0)
            kept += keepPairIfBetter(state, screen, listing, choice, c, d, report);
    }
    return counted(kept);
}

} // namespace fb
