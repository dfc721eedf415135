#pragma once
// Axis ticks on round values: steps of 1, 2 or 5 times a power of ten (0, 5, 10, 15 …;
// 100, 200 …), the range widened to whole steps, so that a chart's scale reads at a glance.

namespace fb::results {

struct NiceTicks {
    double min = 0.0;
    double max = 1.0;
    double step = 1.0;
    int tickCount = 2;  // ticks from min to max inclusive
    int decimals = 0;   // what a tick label needs to show the step
};

// Ticks covering [lo, hi] with at most `maxIntervals` steps (at least 1); a zero or reversed
// range is widened to one step around lo. `wholeOnly` keeps the step at least 1 (counts).
NiceTicks niceTicks(double lo, double hi, int maxIntervals = 6, bool wholeOnly = false);

} // namespace fb::results
