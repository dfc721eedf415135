/*
 * Finds a step that fits the range into the allowed intervals, then widens both ends to multiples
 * of it and derives the tick count and label decimals.
 */
#include "results/NiceTicks.h"

#include <algorithm>
#include <cmath>

namespace fb::results {

NiceTicks niceTicks(double lo, double hi, int maxIntervals, bool wholeOnly)
{
    maxIntervals = std::max(1, maxIntervals);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        lo = hi = 0.0;
    if (hi < lo)
        std::swap(lo, hi);
    const double range = hi - lo;
    NiceTicks t;
    // The smallest step of 1, 2 or 5 × 10ᵏ that covers the range in maxIntervals steps.
    double step = 1.0;
    if (range > 0.0) {
        double power = std::pow(10.0, std::floor(std::log10(range / maxIntervals)));
        for (int i = 0;; ++i) {
            step = power * (i % 3 == 0 ? 1.0 : i % 3 == 1 ? 2.0 : 5.0);
            // Counts intervals after widening, not just range / step. For 0 to 23 with 6
            // intervals, step 1 needs 23, step 2 needs 12 and step 5 needs 5, so the ticks run 0
            // to 25. The 1e-9 stops rounding from adding a step at an end already on a tick.
            const double intervals = std::ceil(hi / step - 1e-9) - std::floor(lo / step + 1e-9);
            if (intervals <= maxIntervals)
                break;
            if (i % 3 == 2)
                power *= 10.0;
        }
    }
    if (wholeOnly)
        step = std::max(step, 1.0);
    t.step = step;
    t.min = std::floor(lo / step + 1e-9) * step;
    t.max = std::ceil(hi / step - 1e-9) * step;
    if (t.max <= t.min)
        t.max = t.min + step;
    t.tickCount = int(std::lround((t.max - t.min) / step)) + 1;
    t.decimals = step >= 1.0 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return t;
}

} // namespace fb::results
