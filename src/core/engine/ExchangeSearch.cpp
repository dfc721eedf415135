#include "engine/ExchangeSearch.h"

#include "engine/DivisionRunReport.h"
#include "engine/EveningSteps.h"
#include "engine/ExchangeScreen.h"
#include "engine/KeepApart.h"
#include "engine/PairedSweep.h"
#include "engine/Sweeps.h"
#include "engine/TEVBook.h"
#include "engine/ThrottledProgress.h"

#include <limits>
#include <numeric>

namespace fb {

namespace {

// Tells the state of a screen for as long as it lives.
class TellingScreen {
public:
    TellingScreen(SearchState &state, ExchangeScreen &screen) : m_state(state)
    {
        if (!screen.empty()) {
            screen.recount();
            m_state.tellScreen(&screen);
        }
    }
    ~TellingScreen() { m_state.tellScreen(nullptr); }
    TellingScreen(const TellingScreen &) = delete;
    TellingScreen &operator=(const TellingScreen &) = delete;

private:
    SearchState &m_state;
};

} // namespace

ExchangeSearch::ExchangeSearch(TInst &inst, const TStudentList &freeStudents, const KeepApart &keepApart)
    : m_state(inst, freeStudents, keepApart)
{
}

void ExchangeSearch::separateGroups(const CancelToken &cancel)
{
    const KeepApart &keepApart = m_state.keepApart();
    if (keepApart.empty())
        return;
    m_state.readEvaluation();
    const int n = m_state.size();
    for (int i = 0; i < n && !cancel.isCancelled(); ++i) {
        if (!keepApart.isCrowded(m_state.student(i)))
            continue;
        int bestJ = -1;
        double best = -std::numeric_limits<double>::infinity();
        // Within the stratum first, so that no category count changes.
        for (const bool anyStratum : {false, true}) {
            for (int j = 0; j < n; ++j) {
                if (m_state.order().sameStratum(i, j) != anyStratum && m_state.beats(i, j, INT_MAX, best))
                    bestJ = j;
            }
            if (bestJ >= 0)
                break;
        }
        if (bestJ >= 0)
            m_state.exchange(i, bestJ);
    }
}

bool ExchangeSearch::run(int tripLimit, double otck, SearchRandom &random, ProgressSink &progress,
                         const QString &title, const CancelToken &cancel, DivisionRunReport &report)
{
    const int n = m_state.size();
    if (otck <= 0.0 || n < 2)
        return true;
    m_state.readEvaluation();
    // Bringing a wish student to its class may spread a segment again: the evening step
    // mends that around the wishes met.
    evenCountedSets(m_state, cancel);
    if (meetWishes(m_state, false, cancel))
        evenCountedSets(m_state, cancel);

    // The screen is told of every exchange kept from here on. It decides the perturbation
    // phase's exchanges of like students in closed form, and ranks partners in the sweeps.
    ExchangeScreen screen(m_state.inst(), m_state.free());
    const TellingScreen telling(m_state, screen);
    if (!anneal(m_state, screen, AnnealingPlan::tries(n, otck), 0.0, random, progress, title, cancel, report))
        return false;
    return sweepTrips(tripLimit, screen, random, progress, title, cancel, report);
}

bool ExchangeSearch::polish(long long tries, double steered, SearchRandom &random, const CancelToken &cancel,
                            DivisionRunReport &report)
{
    if (m_state.size() < 2)
        return true;
    m_state.readEvaluation();
    ExchangeScreen screen(m_state.inst(), m_state.free());
    const TellingScreen telling(m_state, screen);
    const SearchDivision start = m_state.division();
    ProgressSink &quiet = NullProgress::instance();
    const bool done = anneal(m_state, screen, tries, steered, random, quiet, QString(), cancel, report)
        && sweepTrips(-1, screen, random, quiet, QString(), cancel, report);
    if (m_state.evaluation() <= start.evaluation)
        m_state.restore(start);
    return done;
}

bool ExchangeSearch::sweepTrips(int tripLimit, ExchangeScreen &screen, SearchRandom &random, ProgressSink &progress,
                                const QString &title, const CancelToken &cancel, DivisionRunReport &report)
{
    // Wishes brought home cost at once what the sweeps win back later: until then the best
    // division met so far is kept as it was, for a cancel or sweeps that fall short.
    const SearchDivision best = m_state.division();
    if (meetWishes(m_state, true, cancel))
        evenCountedSets(m_state, cancel);
    const auto stop = [&](bool done) {
        if (best.evaluation > m_state.evaluation())
            m_state.restore(best);
        return done;
    };

    // The steered sweep, then the near partners, the screen reweighed at each trip.
    const int n = m_state.size();
    Indexed<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int k = 1; tripLimit < 1 || k < tripLimit; ++k) {
        const bool steered = m_state.screen() != nullptr;
        ThrottledProgress bar(progress, title, steered ? 2LL * n : n);
        ++report.trips;
        for (int x = n - 1; x > 0; --x)
            std::swap(order[x], order[random.below(x + 1)]);
        long long kept = 0;
        if (steered) {
            if (k > 1)
                screen.reweigh();
            kept = steeredSweep(m_state, order, screen, bar, cancel, report);
            if (kept < 0)
                return stop(false);
        }
        const long long nearKept = nearSweep(m_state, order, bar, steered ? n : 0, cancel, report);
        if (nearKept < 0)
            return stop(false);
        kept += nearKept;
        // No single exchange helps any more: two taken together may still.
        if (kept == 0 && steered) {
            kept = pairedSweep(m_state, screen, random, cancel, report);
            if (kept < 0)
                return stop(false);
        }
        if (kept == 0)
            break;
    }
    return stop(true);
}

} // namespace fb
