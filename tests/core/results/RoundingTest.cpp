/*
 * Pins down two rounding helpers with tables of values: one rounds ties to the even neighbour, the
 * other cuts a double to 15 significant digits.
 */
#include "results/Rounding.h"

#include <gtest/gtest.h>

using fb::results::roundHalfEven;
using fb::results::toFifteenDigits;

TEST(Rounding, HalfGoesToEvenNeighbour)
{
    // A tie depends on the digit before it: 85.3335 goes up to 85.334, while 85.3345 stays at
    // 85.334.
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {85.33349, 3, 85.333},  {85.3336, 3, 85.334},   {85.3335, 3, 85.334},  {85.3345, 3, 85.334},
        {2.5, 0, 2.0},          {3.5, 0, 4.0},          {-2.5, 0, -2.0},       {0.125, 2, 0.12},
        {0.135, 2, 0.14},       {12.34565, 4, 12.3456}, {12.34575, 4, 12.3458}, {7.0, 3, 7.0},
        {1.005, 2, 1.0},        {0.0, 2, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.expected);
    }
}

TEST(Rounding, FifteenSignificantDigits)
{
    EXPECT_DOUBLE_EQ(toFifteenDigits(256.0 / 3.0), 85.3333333333333);
    // The sum is stored as 0.30000000000000004; at 15 digits the tail disappears.
    EXPECT_DOUBLE_EQ(toFifteenDigits(0.1 + 0.2), 0.3);
    EXPECT_DOUBLE_EQ(toFifteenDigits(42.0), 42.0);
}
