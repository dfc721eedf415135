/*
 * Checks that niceTicks encloses a data range in round-valued ticks without exceeding a limit on
 * intervals. Each TickCase row supplies the four arguments and the expected axis, and one
 * parameterised body runs once per row, so covering another range takes only another row.
 */
#include "results/NiceTicks.h"

#include <gtest/gtest.h>

#include <cmath>

using fb::results::niceTicks;

namespace {

struct TickCase {
    // Becomes the suffix of the generated test name, so gtest needs it unique and made of letters,
    // digits and underscores.
    const char *name;
    double lo, hi;
    int maxIntervals;
    bool wholeOnly;
    double min, max, step;
    int decimals;
};

class NiceTicksCase : public testing::TestWithParam<TickCase> {};

} // namespace

TEST_P(NiceTicksCase, FallOnRoundValues)
{
    const TickCase &c = GetParam();
    const auto t = niceTicks(c.lo, c.hi, c.maxIntervals, c.wholeOnly);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    EXPECT_NEAR(t.min, c.min, 1e-9);
    EXPECT_NEAR(t.max, c.max, 1e-9);
    EXPECT_EQ(t.decimals, c.decimals);
    // There is one more tick than intervals: 0 to 30 by 5 gives 6 intervals and 7 ticks. Rounding
    // matters because a quotient such as (73.2 - 72.4) / 0.2 can land just below 4, which a plain
    // cast would cut to 3.
    EXPECT_EQ(t.tickCount, int(std::lround((t.max - t.min) / t.step)) + 1);
    EXPECT_LE(t.tickCount - 1, c.maxIntervals);
    EXPECT_LE(t.min, c.lo);
    EXPECT_GE(t.max, c.hi);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceTicksCase,
    testing::Values(
        // Class counts 0…27 (once 0, 6, 13, 20, 27).
        TickCase{"counts", 0, 27, 6, true, 0, 30, 5, 0},
        // Totals 139…425 (once 139, 282, 425).
        TickCase{"totals", 139, 425, 6, false, 100, 500, 100, 0},
        TickCase{"hundreds", 0, 520, 6, false, 0, 600, 100, 0},
        TickCase{"means", 71.3, 74.9, 6, false, 71, 75, 1, 0},
        TickCase{"tenths", 72.42, 73.18, 6, false, 72.4, 73.2, 0.2, 1},
        TickCase{"negative", -3.2, 4.1, 6, false, -4, 6, 2, 0},
        TickCase{"small_counts", 0, 3, 6, true, 0, 3, 1, 0},
        TickCase{"flat", 5, 5, 6, true, 5, 6, 1, 0}),
    [](const testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });
