#include "engine/ExchangeSearch.h"

#include "engine/DivisionRunReport.h"
#include "engine/ExchangeScreen.h"
#include "engine/KeepApart.h"
#include "engine/TMextremeSide.h"
#include "engine/TEVBook.h"
#include "engine/ThrottledProgress.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

namespace fb {

ExchangeSearch::ExchangeSearch(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart)
    : m_inst(inst), m_keepApart(keepApart), m_free(freeStudents.begin(), freeStudents.end())
{
    const int n = int(m_free.size());
    const TDSubjects &dSubjects = *inst.DSubjects();
    const TMSubjects &subjects = *inst.MSubjects();
    std::map<std::vector<int>, int> strata;
    const int m = subjects.Count();
    std::vector<double> key(std::size_t(n), 0.0);
    std::vector<double> z(std::size_t(n) * std::size_t(m), 0.0);
    m_stratumOf.resize(std::size_t(n));
    std::vector<int> values(std::size_t(dSubjects.Count()));
    for (int i = 0; i < n; ++i) {
        const TStudent &s = *m_free[std::size_t(i)];
        for (int d = 0; d < dSubjects.Count(); ++d) {
            const TDivisionItem *item = s.DSubjects()[std::size_t(d)].DivisionedItem;
            values[std::size_t(d)] = item && item->NeedEV() && item->EVIfAny() ? item->Index() : -1;
        }
        m_stratumOf[std::size_t(i)] = strata.try_emplace(values, int(strata.size())).first->second;
        // Standardised distances from the averages, so that no subject's scale dominates.
        for (int k = 0; k < m; ++k) {
            const TMarkItem *item = s.MSubjects()[std::size_t(k)].MarkItem;
            const double sd = subjects.at(k)->MarkSd();
            if (item && sd > 0.0) {
                z[std::size_t(i) * std::size_t(m) + std::size_t(k)] = item->Mextreme() / sd;
                key[std::size_t(i)] += item->Mextreme() / sd;
            }
        }
    }
    m_byStratum.resize(std::size_t(n));
    std::iota(m_byStratum.begin(), m_byStratum.end(), 0);
    std::stable_sort(m_byStratum.begin(), m_byStratum.end(), [&](int x, int y) {
        if (m_stratumOf[std::size_t(x)] != m_stratumOf[std::size_t(y)])
            return m_stratumOf[std::size_t(x)] < m_stratumOf[std::size_t(y)];
        return key[std::size_t(x)] < key[std::size_t(y)];
    });
    m_place.resize(std::size_t(n));
    m_stratumStart.assign(strata.size() + 1, n);
    for (int p = n - 1; p >= 0; --p) {
        const int i = m_byStratum[std::size_t(p)];
        m_place[std::size_t(i)] = p;
        m_stratumStart[std::size_t(m_stratumOf[std::size_t(i)])] = p;
    }

    // Near partners: the closest in every standardised mark at once among the window around
    // the student in its stratum's order; ties go to the closer place.
    constexpr int partners = 2 * kNear;
    m_near.assign(std::size_t(n) * partners, -1);
    std::vector<std::pair<double, int>> candidates;
    for (int i = 0; i < n; ++i) {
        const int stratum = m_stratumOf[std::size_t(i)];
        const int lo = std::max(m_stratumStart[std::size_t(stratum)], m_place[std::size_t(i)] - kWindow);
        const int hi = std::min(m_stratumStart[std::size_t(stratum) + 1], m_place[std::size_t(i)] + kWindow + 1);
        candidates.clear();
        const double *zi = z.data() + std::size_t(i) * std::size_t(m);
        for (int p = lo; p < hi; ++p) {
            const int j = m_byStratum[std::size_t(p)];
            if (j == i)
                continue;
            const double *zj = z.data() + std::size_t(j) * std::size_t(m);
            double d2 = 0.0;
            for (int k = 0; k < m; ++k)
                d2 += (zi[k] - zj[k]) * (zi[k] - zj[k]);
            candidates.emplace_back(d2, std::abs(p - m_place[std::size_t(i)]) * 2 + (p < m_place[std::size_t(i)] ? 1 : 0));
        }
        const auto take = std::min<std::size_t>(partners, candidates.size());
        std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(take), candidates.end());
        for (std::size_t r = 0; r < take; ++r) {
            const int offset = candidates[r].second / 2 * (candidates[r].second % 2 ? -1 : 1);
            m_near[std::size_t(i) * partners + r] = m_byStratum[std::size_t(m_place[std::size_t(i)] + offset)];
        }
    }
    // Pairs counted once: i–j with i < j, or with j > i not listing i back.
    for (int i = 0; i < n; ++i) {
        for (int r = 0; r < partners; ++r) {
            const int j = m_near[std::size_t(i) * partners + std::size_t(r)];
            if (j < 0)
                continue;
            const int *back = m_near.data() + std::size_t(j) * partners;
            if (i < j || std::find(back, back + partners, i) == back + partners)
                ++m_nearPairs;
        }
    }

    // Counted sets and their per-class counts over every settled student.
    const TStudents &all = *inst.Students();
    m_classes = inst.TrackCount();
    m_positionOf.assign(std::size_t(all.Count()), -1);
    m_classOf.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        m_positionOf[std::size_t(m_free[std::size_t(i)]->Index())] = i;
        m_classOf[std::size_t(i)] = m_free[std::size_t(i)]->SettledBan()->Index();
    }
    std::vector<std::vector<int>> setsOf(static_cast<std::size_t>(n));
    int sets = 0;
    auto addMember = [&](const TStudent &s, int set) {
        if (const TBan *ban = s.SettledBan())
            ++m_setCounts[std::size_t(set) * std::size_t(m_classes) + std::size_t(ban->Index())];
        if (const int i = m_positionOf[std::size_t(s.Index())]; i >= 0)
            setsOf[std::size_t(i)].push_back(set);
    };
    for (int d = 0; d < dSubjects.Count(); ++d) {
        for (const auto &value : *dSubjects.at(d)->DivisionItems()) {
            if (!value->NeedEV() || !value->EVIfAny())
                continue;
            const int set = sets++;
            m_setCounts.resize(std::size_t(sets) * std::size_t(m_classes), 0);
            for (const auto &s : all) {
                if (s->DSubjects()[std::size_t(d)].DivisionedItem == value.get())
                    addMember(*s, set);
            }
        }
    }
    m_valueSets = sets;
    for (const auto &subject : subjects) {
        for (TMextremeKind side : kMextremeSides) {
            for (const auto &segment : *subject->MextremeSide(side)->Mexparas()) {
                if (!segment->NeedEV() || !segment->EV())
                    continue;
                const int set = sets++;
                m_setCounts.resize(std::size_t(sets) * std::size_t(m_classes), 0);
                for (const TStudent *s : segment->Students())
                    addMember(*s, set);
            }
        }
    }
    m_setSpread.resize(std::size_t(sets));
    for (int set = 0; set < sets; ++set)
        refreshSpread(set);
    m_setStart.assign(std::size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        m_setStart[std::size_t(i) + 1] = m_setStart[std::size_t(i)] + int(setsOf[std::size_t(i)].size());
        m_sets.insert(m_sets.end(), setsOf[std::size_t(i)].begin(), setsOf[std::size_t(i)].end());
    }
}

bool ExchangeSearch::allowed(const TStudent &a, const TStudent &b, int upTo) const
{
    return a.SettledBan() != b.SettledBan() && (m_keepApart.empty() || m_keepApart.allowsExchange(a, b))
        && keepsCountsEven(a, b, upTo);
}

bool ExchangeSearch::beats(TStudent &a, TStudent &b, int upTo, double &best)
{
    if (!allowed(a, b, upTo))
        return false;
    const double delta = tryExchange(a, b);
    undo(a, b);
    if (delta <= best)
        return false;
    best = delta;
    return true;
}

bool ExchangeSearch::keepsCountsEven(const TStudent &a, const TStudent &b, int upTo) const
{
    // Sets both hold stay as they are; each set only one holds moves one member.
    const int i = m_positionOf[std::size_t(a.Index())];
    const int j = m_positionOf[std::size_t(b.Index())];
    const int banA = a.SettledBan()->Index();
    const int banB = b.SettledBan()->Index();
    const int *x = m_sets.data() + m_setStart[std::size_t(i)];
    const int *xEnd = m_sets.data() + m_setStart[std::size_t(i) + 1];
    const int *y = m_sets.data() + m_setStart[std::size_t(j)];
    const int *yEnd = m_sets.data() + m_setStart[std::size_t(j) + 1];
    while (x != xEnd || y != yEnd) {
        if (y == yEnd || (x != xEnd && *x < *y)) {
            if (*x < upTo && !movingKeepsEven(*x, banA, banB))
                return false;
            ++x;
        } else if (x == xEnd || *y < *x) {
            if (*y < upTo && !movingKeepsEven(*y, banB, banA))
                return false;
            ++y;
        } else {
            ++x;
            ++y;
        }
    }
    return true;
}

void ExchangeSearch::refreshSpread(int set)
{
    const int *counts = m_setCounts.data() + std::size_t(set) * std::size_t(m_classes);
    const auto [least, most] = std::minmax_element(counts, counts + m_classes);
    m_setSpread[std::size_t(set)] = m_classes > 0 ? *most - *least : 0;
}

bool ExchangeSearch::movingKeepsEven(int set, int from, int to) const
{
    return movingKeepsEven(m_setCounts.data() + std::size_t(set) * std::size_t(m_classes), m_classes,
                           m_setSpread[std::size_t(set)], from, to);
}

bool ExchangeSearch::movingKeepsEven(const int *counts, int classes, int spread, int from, int to)
{
    // From a fuller class to an emptier one both counts stay within the old least and most.
    if (counts[from] > counts[to])
        return true;
    // Otherwise the two end at least 2 apart, more than a set within one student allows.
    if (spread <= 1)
        return false;
    int newLeast = INT_MAX, newMost = INT_MIN;
    for (int c = 0; c < classes; ++c) {
        const int now = counts[c] - (c == from ? 1 : 0) + (c == to ? 1 : 0);
        newLeast = std::min(newLeast, now);
        newMost = std::max(newMost, now);
    }
    return newMost - newLeast <= spread;
}

void ExchangeSearch::countMove(int position, int from, int to)
{
    for (int k = m_setStart[std::size_t(position)]; k < m_setStart[std::size_t(position) + 1]; ++k) {
        int *counts = m_setCounts.data() + std::size_t(m_sets[std::size_t(k)]) * std::size_t(m_classes);
        --counts[from];
        ++counts[to];
        refreshSpread(m_sets[std::size_t(k)]);
    }
}

double ExchangeSearch::tryExchange(TStudent &a, TStudent &b)
{
    TEVBook &book = *m_inst.EVBook();
    book.DoOnExchangeStudents(a, a.SettledBan()->Index(), b, b.SettledBan()->Index());
    book.CalcEvaluation();
    return book.Evaluation() - m_evaluation;
}

void ExchangeSearch::undo(TStudent &a, TStudent &b)
{
    // The book holds a in b's class and b in a's; the class lists still hold the old ones.
    TEVBook &book = *m_inst.EVBook();
    book.DoOnExchangeStudents(a, b.SettledBan()->Index(), b, a.SettledBan()->Index());
    book.CalcEvaluation();
}

void ExchangeSearch::keep(TStudent &a, TStudent &b)
{
    const int banA = a.SettledBan()->Index();
    const int banB = b.SettledBan()->Index();
    const int i = m_positionOf[std::size_t(a.Index())];
    const int j = m_positionOf[std::size_t(b.Index())];
    countMove(i, banA, banB);
    countMove(j, banB, banA);
    m_classOf[std::size_t(i)] = banB;
    m_classOf[std::size_t(j)] = banA;
    if (m_screen)
        m_screen->exchanged(i, banA, j, banB);
    a.CommitExchangeToldToBook(&b);
    m_evaluation = m_inst.EVBook()->Evaluation();
}

int ExchangeSearch::partner(int i, bool wide, SearchRandom &random) const
{
    const int stratum = m_stratumOf[std::size_t(i)];
    const int lo = m_stratumStart[std::size_t(stratum)];
    const int hi = m_stratumStart[std::size_t(stratum) + 1];
    const int place = m_place[std::size_t(i)];
    if (hi - lo < 2)
        return -1;
    if (!wide) {
        const int j = m_near[std::size_t(i) * 2 * kNear + std::size_t(random.below(2 * kNear))];
        if (j >= 0)
            return j;
    }
    // Now and then a student of another stratum, so that category counts the placement left
    // uneven can still be evened out.
    if (random.below(2) == 0) {
        const int j = random.below(int(m_free.size()));
        if (j != i)
            return j;
    }
    int p = lo + random.below(hi - lo - 1);
    if (p >= place)
        ++p;
    return m_byStratum[std::size_t(p)];
}

void ExchangeSearch::separateGroups(const CancelToken &cancel)
{
    if (m_keepApart.empty())
        return;
    m_evaluation = m_inst.EVBook()->Evaluation();
    const int n = int(m_free.size());
    for (int i = 0; i < n && !cancel.isCancelled(); ++i) {
        TStudent &a = *m_free[std::size_t(i)];
        if (!m_keepApart.isCrowded(a))
            continue;
        const int stratum = m_stratumOf[std::size_t(i)];
        int bestJ = -1;
        double best = -std::numeric_limits<double>::infinity();
        // Within the stratum first, so that no category count changes.
        for (const bool anyStratum : {false, true}) {
            for (int j = 0; j < n; ++j) {
                TStudent &b = *m_free[std::size_t(j)];
                if ((m_stratumOf[std::size_t(j)] == stratum) != anyStratum && beats(a, b, INT_MAX, best))
                    bestJ = j;
            }
            if (bestJ >= 0)
                break;
        }
        if (bestJ >= 0) {
            TStudent &b = *m_free[std::size_t(bestJ)];
            tryExchange(a, b);
            keep(a, b);
        }
    }
}

template <class From, class To>
std::pair<int, int> ExchangeSearch::bestMove(int set, int relaxed, From fromClass, To toClass)
{
    const int n = int(m_free.size());
    // Members in the classes `fromClass` names, non-members in those `toClass` names; a wish
    // met stays met (the search seldom finds its way back). Large classes are first sampled
    // evenly so that a step stays cheap, and tried whole when the sample allows no exchange.
    std::vector<int> from, to;
    for (int i = 0; i < n; ++i) {
        const TStudent &s = *m_free[std::size_t(i)];
        const int ban = m_classOf[std::size_t(i)];
        if (s.BWK() == bwkWish && s.WantBanSN1() == ban + 1)
            continue;
        const bool member = std::binary_search(m_sets.begin() + m_setStart[std::size_t(i)],
                                               m_sets.begin() + m_setStart[std::size_t(i) + 1], set);
        if (member && fromClass(ban))
            from.push_back(i);
        else if (!member && toClass(ban))
            to.push_back(i);
    }
    int bestI = -1, bestJ = -1;
    for (const std::size_t sample : {std::size_t(48), std::max(from.size(), to.size())}) {
        double best = -std::numeric_limits<double>::infinity();
        for (std::size_t x = 0; x < std::min(sample, from.size()); ++x) {
            const int i = from[x * from.size() / std::min(sample, from.size())];
            TStudent &a = *m_free[std::size_t(i)];
            for (std::size_t y = 0; y < std::min(sample, to.size()); ++y) {
                const int j = to[y * to.size() / std::min(sample, to.size())];
                TStudent &b = *m_free[std::size_t(j)];
                if (beats(a, b, relaxed, best)) {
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

void ExchangeSearch::evenCountedSets(const CancelToken &cancel)
{
    const int n = int(m_free.size());
    const int sets = m_classes > 0 ? int(m_setCounts.size()) / m_classes : 0;
    // Each step moves a member from a class holding the most to one holding the fewest and
    // spreads no other set beyond one student per class.
    std::vector<char> givenUp(std::size_t(sets), 0);
    for (int step = 0; step < n && !cancel.isCancelled(); ++step) {
        int worst = -1, most = -1, fewest = -1, mostClass = -1, fewestClass = -1, worstSpread = 1;
        for (int set = 0; set < sets; ++set) {
            if (givenUp[std::size_t(set)] || (worst >= 0 && worst < m_valueSets && set >= m_valueSets))
                continue;
            const int *counts = m_setCounts.data() + std::size_t(set) * std::size_t(m_classes);
            const auto [lo, hi] = std::minmax_element(counts, counts + m_classes);
            if (*hi - *lo > worstSpread) {
                worstSpread = *hi - *lo;
                worst = set;
                most = *hi;
                fewest = *lo;
                mostClass = int(hi - counts);
                fewestClass = int(lo - counts);
            }
        }
        if (worst < 0)
            return;
        // A balanced value is evened even at the price of a segment; a segment only without.
        const int relaxed = worst < m_valueSets ? m_valueSets : INT_MAX;
        // Members in a class holding the most, non-members in one holding the fewest: one
        // such pair first, then any (one may allow what another does not).
        const int *counts = m_setCounts.data() + std::size_t(worst) * std::size_t(m_classes);
        auto [bestI, bestJ] = bestMove(worst, relaxed, [&](int c) { return c == mostClass; },
                                       [&](int c) { return c == fewestClass; });
        if (bestI < 0)
            std::tie(bestI, bestJ) = bestMove(worst, relaxed, [&](int c) { return counts[c] == most; },
                                              [&](int c) { return counts[c] == fewest; });
        if (bestI < 0) {
            // Through a third class: a member passes from a fullest class to it, and one of its
            // own members on to an emptiest class; the first step is taken back when no second
            // is allowed. A few such classes at most, so that a set no chain can even costs
            // little with many classes.
            for (int via = 0, tried = 0; via < m_classes && bestI < 0 && tried < kVias; ++via) {
                if (counts[via] == most || counts[via] == fewest)
                    continue;
                ++tried;
                const auto [i, j] = bestMove(worst, relaxed, [&](int c) { return counts[c] == most; },
                                             [&](int c) { return c == via; });
                if (i < 0)
                    continue;
                TStudent &a = *m_free[std::size_t(i)];
                TStudent &b = *m_free[std::size_t(j)];
                tryExchange(a, b);
                keep(a, b);
                std::tie(bestI, bestJ) = bestMove(worst, relaxed, [&](int c) { return c == via; },
                                                  [&](int c) { return counts[c] == fewest; });
                if (bestI < 0) {
                    tryExchange(a, b);
                    keep(a, b);
                }
            }
        }
        if (bestI < 0) {
            givenUp[std::size_t(worst)] = 1;
            continue;
        }
        TStudent &a = *m_free[std::size_t(bestI)];
        TStudent &b = *m_free[std::size_t(bestJ)];
        tryExchange(a, b);
        keep(a, b);
    }
}

bool ExchangeSearch::meetWishes(bool atAnyCost, const CancelToken &cancel)
{
    bool moved = false;
    const int n = int(m_free.size());
    const auto wishMet = [&](int position) {
        const TStudent &s = *m_free[std::size_t(position)];
        return s.BWK() == bwkWish && m_classOf[std::size_t(position)] == s.WantBanSN1() - 1;
    };
    for (int i = 0; i < n && !cancel.isCancelled(); ++i) {
        TStudent &a = *m_free[std::size_t(i)];
        const int wished = a.WantBanSN1() - 1;
        if (a.BWK() != bwkWish || wished < 0 || wished >= m_classes || m_classOf[std::size_t(i)] == wished)
            continue;
        int bestJ = -1;
        double best = atAnyCost ? -std::numeric_limits<double>::infinity() : 0.0;
        for (int j = 0; j < n; ++j) {
            // Taking a met wish's place would only trade one wish for another.
            if (m_classOf[std::size_t(j)] == wished && !wishMet(j)
                && beats(a, *m_free[std::size_t(j)], m_valueSets, best))
                bestJ = j;
        }
        if (bestJ >= 0) {
            TStudent &b = *m_free[std::size_t(bestJ)];
            tryExchange(a, b);
            keep(a, b);
            moved = true;
        }
    }
    return moved;
}

double ExchangeSearch::startTemperature(SearchRandom &random)
{
    // The typical loss of an exchange of near students, as the placement left them.
    std::vector<double> losses;
    const int n = int(m_free.size());
    for (int t = 0; t < 600 && losses.size() < 200; ++t) {
        const int i = random.below(n);
        const int j = partner(i, false, random);
        if (j < 0)
            continue;
        TStudent &a = *m_free[std::size_t(i)];
        TStudent &b = *m_free[std::size_t(j)];
        if (!allowed(a, b))
            continue;
        const double delta = tryExchange(a, b);
        undo(a, b);
        if (delta < 0.0)
            losses.push_back(-delta);
    }
    if (losses.empty())
        return 0.0;
    std::nth_element(losses.begin(), losses.begin() + std::ptrdiff_t(losses.size() / 4), losses.end());
    return losses[losses.size() / 4];
}

void ExchangeSearch::snapshot()
{
    m_best.resize(m_free.size());
    for (std::size_t i = 0; i < m_free.size(); ++i)
        m_best[i] = m_free[i]->SettledBan()->Index();
    m_bestEvaluation = m_evaluation;
}

void ExchangeSearch::restoreSnapshot()
{
    for (std::size_t i = 0; i < m_free.size(); ++i) {
        if (const int now = m_free[i]->SettledBan()->Index(); now != m_best[i]) {
            countMove(int(i), now, m_best[i]);
            m_classOf[i] = m_best[i];
            m_free[i]->MoveTo(m_inst.Bans()->at(m_best[i]));
        }
    }
    m_evaluation = m_inst.EVBook()->Evaluation();
    if (m_screen)
        m_screen->recount();
}

namespace {

// Whether a worse exchange is kept: with probability exp(x), x ≤ 0. The draw is taken in
// any case, so the run's sequence does not depend on the cut; below e⁻⁴⁰ the chance is under
// that of one draw in 2⁵³, not worth an exp.
bool accepts(double x, SearchRandom &random)
{
    const double draw = random.unit();
    return x > -40.0 && draw < std::exp(x);
}

} // namespace

bool ExchangeSearch::run(int tripLimit, double otck, SearchRandom &random, ProgressSink &progress,
                         const QString &title, const CancelToken &cancel, DivisionRunReport &report)
{
    const int n = int(m_free.size());
    if (otck <= 0.0 || n < 2)
        return true;
    m_evaluation = m_inst.EVBook()->Evaluation();
    // Bringing a wish student to its class may spread a segment again: the evening step
    // mends that around the wishes met.
    evenCountedSets(cancel);
    if (meetWishes(false, cancel))
        evenCountedSets(cancel);

    // The screen is told of every exchange kept from here on. It decides the perturbation
    // phase's exchanges of like students in closed form (the book is told only of those
    // kept), and ranks partners in the steered sweeps.
    ExchangeScreen screen(m_inst, m_free);
    struct Telling {
        ExchangeSearch &search;
        ~Telling() { search.m_screen = nullptr; }
    } telling{*this};
    if (!screen.empty()) {
        screen.recount();
        m_screen = &screen;
    }

    // Perturbation phase (trip 0).
    const long long tries = std::llround(double(std::max(n, kLeastSearched)) * otck / kOtckPerTry);
    {
        ThrottledProgress bar(progress, title, tries);
        ++report.trips;
        snapshot();
        const double t0 = startTemperature(random);
        const double cooling = tries > 0 && t0 > 0.0 ? std::pow(1e-3, 1.0 / double(tries)) : 0.0;
        double temperature = t0;
        const long long checkpoint = std::max(1, n / 2);
        for (long long t = 0; t < tries; ++t) {
            if (cancel.isCancelled()) {
                if (m_bestEvaluation > m_evaluation)
                    restoreSnapshot();
                return false;
            }
            temperature *= cooling;
            const int i = random.below(n);
            const int j = partner(i, random.below(4) == 0, random);
            if (j >= 0) {
                TStudent &a = *m_free[std::size_t(i)];
                TStudent &b = *m_free[std::size_t(j)];
                if (allowed(a, b)) {
                    ++report.triedPairs;
                    const bool closed = quick(i, j);
                    const double delta = closed ? screen.change(i, m_classOf[std::size_t(i)], j, m_classOf[std::size_t(j)])
                                                : tryExchange(a, b);
                    if (delta > 0.0 || (temperature > 0.0 && accepts(delta / temperature, random))) {
                        if (closed)
                            tryExchange(a, b);
                        keep(a, b);
                        ++report.exchanges;
                    } else if (!closed) {
                        undo(a, b);
                    }
                }
            }
            // Halfway, wish students the phase took out of their class are brought back at
            // any cost: the cooler half then mends around them what the sweeps alone would not.
            if (t == tries / 2 && meetWishes(true, cancel))
                evenCountedSets(cancel);
            if ((t + 1) % checkpoint == 0) {
                if (m_evaluation > m_bestEvaluation)
                    snapshot();
                // Squares told one exchange at a time drift by rounding: summed afresh now and then.
                if (m_screen && (t + 1) % (8 * checkpoint) == 0)
                    screen.reweigh();
                bar.advance(t + 1);
            }
        }
        if (m_bestEvaluation > m_evaluation)
            restoreSnapshot();
    }

    // Wishes brought home cost at once what the sweeps win back later: until then the best
    // division met so far is kept as it was, for a cancel or sweeps that fall short.
    snapshot();
    if (meetWishes(true, cancel))
        evenCountedSets(cancel);
    const auto stop = [this](bool done) {
        if (m_bestEvaluation > m_evaluation)
            restoreSnapshot();
        return done;
    };

    // Trips of plain sweeps: the steered one, then the near partners, the screen reweighed
    // at each.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int k = 1; tripLimit < 1 || k < tripLimit; ++k) {
        const bool steered = m_screen != nullptr;
        ThrottledProgress bar(progress, title, steered ? 2LL * n : n);
        ++report.trips;
        for (int x = n - 1; x > 0; --x)
            std::swap(order[std::size_t(x)], order[std::size_t(random.below(x + 1))]);
        long long kept = 0;
        if (steered) {
            if (k > 1)
                screen.reweigh();
            kept = steeredSweep(order, screen, bar, cancel, report);
            if (kept < 0)
                return stop(false);
        }
        const long long nearKept = nearSweep(order, bar, steered ? n : 0, cancel, report);
        if (nearKept < 0)
            return stop(false);
        kept += nearKept;
        // No single exchange helps any more: two taken together may still.
        if (kept == 0 && steered) {
            kept = pairedSweep(screen, random, cancel, report);
            if (kept < 0)
                return stop(false);
        }
        if (kept == 0)
            break;
    }
    return stop(true);
}

bool ExchangeSearch::sameSets(int i, int j) const
{
    return m_stratumOf[std::size_t(i)] == m_stratumOf[std::size_t(j)]
        && std::equal(m_sets.begin() + m_setStart[std::size_t(i)], m_sets.begin() + m_setStart[std::size_t(i) + 1],
                      m_sets.begin() + m_setStart[std::size_t(j)], m_sets.begin() + m_setStart[std::size_t(j) + 1]);
}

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
    const int count = listing.count();
    const std::size_t items = listing.items;
    PairChoice best;
    if (count < 2)
        return best;
    std::vector<int> first(static_cast<std::size_t>(count));
    std::iota(first.begin(), first.end(), 0);
    firsts = std::min(firsts, count);
    std::partial_sort(first.begin(), first.begin() + firsts, first.end(), [&](int x, int y) {
        return listing.estimates[std::size_t(x)] < listing.estimates[std::size_t(y)];
    });
    std::vector<double> hp(items);
    for (int r = 0; r < firsts; ++r) {
        const int p = first[std::size_t(r)];
        const double *vp = listing.differences.data() + std::size_t(p) * items;
        for (std::size_t f = 0; f < items; ++f)
            hp[f] = h[f] * vp[f];
        const double alone = listing.estimates[std::size_t(p)];
        const double twice = 2.0 * listing.lengths[std::size_t(p)];
        const auto [a1, b1] = listing.exchanges[std::size_t(p)];
        for (int q = 0; q < count; ++q) {
            // The cross term Σ h·vp·vq is no lower than −|vp|·|vq| in the h-weighted length
            // (Cauchy–Schwarz, h ≥ 0): that alone rules out about three pairs in four.
            const double together = alone + listing.estimates[std::size_t(q)];
            if (together - twice * listing.lengths[std::size_t(q)] >= best.estimate)
                continue;
            const auto [a2, b2] = listing.exchanges[std::size_t(q)];
            if (a2 == a1 || b2 == b1)
                continue;
            const double *vq = listing.differences.data() + std::size_t(q) * items;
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
                best = {p, q, estimate};
        }
    }
    return best;
}

long long ExchangeSearch::pairedSweep(ExchangeScreen &screen, SearchRandom &random, const CancelToken &cancel,
                                      DivisionRunReport &report)
{
    // A pair of exchanges between classes c and d moves the two classes' entries by the sum
    // of the students' differences, v = v₁ + v₂, so the estimate of the pair is
    // e₁ + e₂ + 2·Σ h·v₁·v₂: two exchanges that each make things worse can together mend what
    // one alone overshoots. Only students of the same counted sets are exchanged, so no count
    // moves. The screen weighs the best pair in closed form; the book has the last word.
    const int n = int(m_free.size());
    const auto items = std::size_t(screen.items());
    // Every pair of classes is looked at, all exchanges between them listed: that grows with
    // the square of the intake, so the sweep runs only where it stays within kPairedListed
    // exchanges per free student. Small intakes are where single exchanges run out soonest.
    const int strata = int(m_stratumStart.size()) - 1;
    std::vector<long long> perClass(std::size_t(strata) * std::size_t(m_classes), 0);
    for (int i = 0; i < n; ++i) {
        if (screen.steerable(i))
            ++perClass[std::size_t(m_stratumOf[std::size_t(i)]) * std::size_t(m_classes) + std::size_t(m_classOf[std::size_t(i)])];
    }
    long long listing = 0;
    for (int stratum = 0; stratum < strata; ++stratum) {
        const long long *row = perClass.data() + std::size_t(stratum) * std::size_t(m_classes);
        long long all = 0, within = 0;
        for (int c = 0; c < m_classes; ++c) {
            all += row[c];
            within += row[c] * row[c];
        }
        listing += (all * all - within) / 2;
    }
    if (listing > static_cast<long long>(kPairedListed) * n)
        return 0;
    // Only students of one stratum and the same counted sets are exchanged here: each gets the
    // number of its kind, and students are listed by kind, so that two classes meet kind by kind.
    std::vector<int> byKind(static_cast<std::size_t>(n));
    std::iota(byKind.begin(), byKind.end(), 0);
    std::sort(byKind.begin(), byKind.end(), [this](int i, int j) {
        if (m_stratumOf[std::size_t(i)] != m_stratumOf[std::size_t(j)])
            return m_stratumOf[std::size_t(i)] < m_stratumOf[std::size_t(j)];
        return std::lexicographical_compare(m_sets.begin() + m_setStart[std::size_t(i)], m_sets.begin() + m_setStart[std::size_t(i) + 1],
                                            m_sets.begin() + m_setStart[std::size_t(j)], m_sets.begin() + m_setStart[std::size_t(j) + 1]);
    });
    std::vector<int> kind(static_cast<std::size_t>(n));
    for (int x = 0, k = 0; x < n; ++x) {
        if (x > 0 && !sameSets(byKind[std::size_t(x - 1)], byKind[std::size_t(x)]))
            ++k;
        kind[std::size_t(byKind[std::size_t(x)])] = k;
    }
    // The slopes come from the weights: as they are now.
    screen.reweigh();
    std::vector<int> classPairs;
    for (int c = 0; c < m_classes; ++c) {
        for (int d = c + 1; d < m_classes; ++d)
            classPairs.push_back(c * m_classes + d);
    }
    for (int x = int(classPairs.size()) - 1; x > 0; --x)
        std::swap(classPairs[std::size_t(x)], classPairs[std::size_t(random.below(x + 1))]);

    std::vector<double> g(items), h(items), both(items);
    std::vector<int> inC, inD;
    ExchangeListing exchanges;
    exchanges.items = items;
    long long kept = 0;
    for (const int classPair : classPairs) {
        if (cancel.isCancelled()) {
            report.exchanges += kept;
            report.pairedExchanges += kept;
            return -1;
        }
        const int c = classPair / m_classes;
        const int d = classPair % m_classes;
        screen.slopes(c, d, g.data(), h.data());
        exchanges.clear();
        // The two classes' students as they are now, kind by kind.
        inC.clear();
        inD.clear();
        for (const int i : byKind) {
            if (screen.steerable(i) && (m_classOf[std::size_t(i)] == c || m_classOf[std::size_t(i)] == d))
                (m_classOf[std::size_t(i)] == c ? inC : inD).push_back(i);
        }
        for (std::size_t x = 0, y = 0; x < inC.size() && y < inD.size();) {
            const int k = kind[std::size_t(inC[x])];
            const int l = kind[std::size_t(inD[y])];
            if (k != l) {
                ++(k < l ? x : y);
                continue;
            }
            std::size_t xEnd = x + 1, yEnd = y + 1;
            while (xEnd < inC.size() && kind[std::size_t(inC[xEnd])] == k)
                ++xEnd;
            while (yEnd < inD.size() && kind[std::size_t(inD[yEnd])] == k)
                ++yEnd;
            for (std::size_t a = x; a < xEnd; ++a) {
                const int i = inC[a];
                for (std::size_t b = y; b < yEnd; ++b) {
                    const int j = inD[b];
                    if (screen.alike(i, j)
                        && (m_keepApart.empty() || m_keepApart.allowsExchange(*m_free[std::size_t(i)], *m_free[std::size_t(j)])))
                        exchanges.add(i, j, screen.values(i), screen.values(j), g.data(), h.data());
                }
            }
            x = xEnd;
            y = yEnd;
        }
        const PairChoice choice = bestPair(exchanges, h.data(), kPairedFirst);
        if (choice.first < 0)
            continue;
        const double *vp = exchanges.differences.data() + std::size_t(choice.first) * items;
        const double *vq = exchanges.differences.data() + std::size_t(choice.second) * items;
        for (std::size_t f = 0; f < items; ++f)
            both[f] = vp[f] + vq[f];
        ++report.triedPairs;
        if (screen.changeAlong(c, d, both.data()) <= 0.0)
            continue;
        const auto [a1, b1] = exchanges.exchanges[std::size_t(choice.first)];
        const auto [a2, b2] = exchanges.exchanges[std::size_t(choice.second)];
        TStudent &s1 = *m_free[std::size_t(a1)];
        TStudent &t1 = *m_free[std::size_t(b1)];
        TStudent &s2 = *m_free[std::size_t(a2)];
        TStudent &t2 = *m_free[std::size_t(b2)];
        const double before = m_evaluation;
        tryExchange(s1, t1);
        keep(s1, t1);
        tryExchange(s2, t2);
        keep(s2, t2);
        if (m_evaluation > before) {
            kept += 2;
        } else {
            // Back as it was, in the reverse order.
            tryExchange(s2, t2);
            keep(s2, t2);
            tryExchange(s1, t1);
            keep(s1, t1);
        }
    }
    report.exchanges += kept;
    report.pairedExchanges += kept;
    return kept;
}

long long ExchangeSearch::steeredSweep(const std::vector<int> &order, ExchangeScreen &screen, ThrottledProgress &bar,
                                       const CancelToken &cancel, DivisionRunReport &report)
{
    const int n = int(m_free.size());
    long long kept = 0;
    std::pair<double, int> ranked[kWeigh];
    for (int x = 0; x < n; ++x) {
        if (cancel.isCancelled()) {
            report.exchanges += kept;
            return -1;
        }
        const int i = order[std::size_t(x)];
        if (!screen.steerable(i)) {
            bar.advance(x + 1);
            continue;
        }
        const int c = m_classOf[std::size_t(i)];
        const int stratum = m_stratumOf[std::size_t(i)];
        const int place = m_place[std::size_t(i)];
        const int lo = std::max(m_stratumStart[std::size_t(stratum)], place - kReach);
        const int hi = std::min(m_stratumStart[std::size_t(stratum) + 1], place + kReach + 1);
        // The kWeigh lowest estimates below 0, lowest first.
        int taken = 0;
        for (int p = lo; p < hi; ++p) {
            const int j = m_byStratum[std::size_t(p)];
            const int d = m_classOf[std::size_t(j)];
            if (d == c || !screen.steerable(j))
                continue;
            const double e = screen.estimate(i, c, j, d);
            if (e >= 0.0 || (taken == kWeigh && e >= ranked[kWeigh - 1].first))
                continue;
            int r = taken < kWeigh ? taken++ : kWeigh - 1;
            for (; r > 0 && ranked[r - 1].first > e; --r)
                ranked[r] = ranked[r - 1];
            ranked[r] = {e, j};
        }
        for (int r = 0; r < taken; ++r) {
            if (keepIfBetter(i, ranked[r].second, report)) {
                ++kept;
                break;
            }
        }
        bar.advance(x + 1);
    }
    report.exchanges += kept;
    return kept;
}

bool ExchangeSearch::closedFormFits(int i, int j) const
{
    return m_stratumOf[std::size_t(i)] == m_stratumOf[std::size_t(j)];
}

std::span<const int> ExchangeSearch::nearPartners(int position) const
{
    const int *first = m_near.data() + std::size_t(position) * 2 * kNear;
    return {first, std::size_t(std::find(first, first + 2 * kNear, -1) - first)};
}

bool ExchangeSearch::quick(int i, int j) const
{
    return m_screen && closedFormFits(i, j);
}

bool ExchangeSearch::keepIfBetter(int i, int j, DivisionRunReport &report)
{
    const int c = m_classOf[std::size_t(i)];
    const int d = m_classOf[std::size_t(j)];
    if (c == d)
        return false;
    // Like students are weighed in closed form first; the book decides what that lets through.
    if (quick(i, j) && m_screen->change(i, c, j, d) <= 0.0) {
        ++report.triedPairs;
        return false;
    }
    TStudent &a = *m_free[std::size_t(i)];
    TStudent &b = *m_free[std::size_t(j)];
    if (!allowed(a, b))
        return false;
    ++report.triedPairs;
    if (tryExchange(a, b) > 0.0) {
        keep(a, b);
        return true;
    }
    undo(a, b);
    return false;
}

long long ExchangeSearch::nearSweep(const std::vector<int> &order, ThrottledProgress &bar, long long done,
                                    const CancelToken &cancel, DivisionRunReport &report)
{
    const int n = int(m_free.size());
    long long kept = 0;
    for (int x = 0; x < n; ++x) {
        if (cancel.isCancelled()) {
            report.exchanges += kept;
            return -1;
        }
        const int i = order[std::size_t(x)];
        for (int r = 0; r < 2 * kNear; ++r) {
            const int j = m_near[std::size_t(i) * 2 * kNear + std::size_t(r)];
            if (j < 0)
                break;
            if (keepIfBetter(i, j, report))
                ++kept;
        }
        bar.advance(done + x + 1);
    }
    report.exchanges += kept;
    return kept;
}

} // namespace fb
