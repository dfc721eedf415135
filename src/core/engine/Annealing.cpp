#include "engine/Annealing.h"

#include "engine/DivisionRunReport.h"
#include "engine/EveningSteps.h"
#include "engine/ExchangeScreen.h"
#include "engine/SearchRandom.h"
#include "engine/SearchState.h"
#include "engine/ThrottledProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fb {

namespace {

// Whether a worse exchange is kept: with probability exp(x), x ≤ 0. The draw is taken in
// any case, so the run's sequence does not depend on the cut; below e⁻⁴⁰ the chance is under
// that of one draw in 2⁵³, not worth an exp.
bool accepts(double x, SearchRandom &random)
{
    const double draw = random.unit();
    return x > -40.0 && draw < std::exp(x);
}

// The typical loss of an exchange of near students, as the division is now.
double startTemperature(SearchState &state, SearchRandom &random)
{
    std::vector<double> losses;
    for (int t = 0; t < 600 && losses.size() < 200; ++t) {
        const int i = random.below(state.size());
        const int j = state.order().partner(i, false, random);
        if (j < 0 || !state.allowed(i, j))
            continue;
        const double delta = state.tryExchange(i, j);
        state.undo(i, j);
        if (delta < 0.0)
            losses.push_back(-delta);
    }
    if (losses.empty())
        return 0.0;
    std::nth_element(losses.begin(), losses.begin() + std::ptrdiff_t(losses.size() / 4), losses.end());
    return losses[losses.size() / 4];
}

// A steered partner for i: in a class drawn at random, the student of i's stratum whom the
// screen rates best; −1 when there is none.
int steeredPartner(const SearchState &state, const ExchangeScreen &screen, int i, SearchRandom &random)
{
    const int c = state.classOf(i);
    int d = random.below(state.classes() - 1);
    if (d >= c)
        ++d;
    int best = -1;
    double lowest = 0.0;
    for (const int j : state.members().of(d, state.order().stratumOf(i))) {
        if (!screen.steerable(j))
            continue;
        const double e = screen.estimate(i, c, j, d);
        if (best < 0 || e < lowest) {
            lowest = e;
            best = j;
        }
    }
    return best;
}

// One try: a student and a partner, exchanged when that raises the evaluation or the
// temperature lets a loss through. The steering draw is taken only when some tries are
// steered, so that a run without leaves its sequence of draws as it was.
void tryOnce(SearchState &state, ExchangeScreen &screen, double temperature, double steered, SearchRandom &random,
             DivisionRunReport &report)
{
    const int i = random.below(state.size());
    const bool steer = steered > 0.0 && screen.steerable(i) && random.unit() < steered;
    const int j = steer ? steeredPartner(state, screen, i, random)
                        : state.order().partner(i, random.below(4) == 0, random);
    if (j < 0 || !state.allowed(i, j))
        return;
    ++report.triedPairs;
    const bool closed = state.closedForm(i, j);
    const double delta = closed ? screen.change(i, state.classOf(i), j, state.classOf(j)) : state.tryExchange(i, j);
    if (delta > 0.0 || (temperature > 0.0 && accepts(delta / temperature, random))) {
        if (closed)
            state.tryExchange(i, j);
        state.keep(i, j);
        ++report.exchanges;
    } else if (!closed) {
        state.undo(i, j);
    }
}

} // namespace

long long AnnealingPlan::tries(int students, double otck)
{
    return std::llround(double(std::max(students, kLeastSearched)) * otck / kOtckPerTry);
}

bool anneal(SearchState &state, ExchangeScreen &screen, long long tries, double steered, SearchRandom &random,
            ProgressSink &progress, const QString &title, const CancelToken &cancel, DivisionRunReport &report)
{
    if (!state.screen() || state.classes() < 2)
        steered = 0.0;
    ThrottledProgress bar(progress, title, tries);
    ++report.trips;
    SearchDivision best = state.division();
    const double t0 = startTemperature(state, random);
    const double cooling = tries > 0 && t0 > 0.0 ? std::pow(1e-3, 1.0 / double(tries)) : 0.0;
    double temperature = t0;
    const long long checkpoint = std::max(1, state.size() / 2);
    const auto keepBest = [&] {
        if (best.evaluation > state.evaluation())
            state.restore(best);
    };
    for (long long t = 0; t < tries; ++t) {
        if (cancel.isCancelled()) {
            keepBest();
            return false;
        }
        temperature *= cooling;
        tryOnce(state, screen, temperature, steered, random, report);
        // Halfway, wish students the phase took out of their class are brought back at any
        // cost: the cooler half then mends around them what the sweeps alone would not.
        if (t == tries / 2 && meetWishes(state, true, cancel))
            evenCountedSets(state, cancel);
        if ((t + 1) % checkpoint == 0) {
            if (state.evaluation() > best.evaluation)
                best = state.division();
            // Squares told one exchange at a time drift by rounding: summed afresh now and then.
            if (state.screen() && (t + 1) % (8 * checkpoint) == 0)
                screen.reweigh();
            bar.advance(t + 1);
        }
    }
    keepBest();
    return true;
}

} // namespace fb
