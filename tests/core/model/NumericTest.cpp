/*
 * Checks the numeric helpers and the random source against values worked out by hand. The
 * statistics are tried on filled and on empty arrays, the generator on its exact step, its
 * repeatability and its range. RandomIndexOfMax joins both halves, as it needs a source to choose
 * among equal maxima.
 */
#include "model/Numeric.h"
#include "model/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace fb;

TEST(Numeric, Statistics)
{
    const std::vector<double> v{2, 4, 4, 4, 5, 5, 7, 9};
    // The mean is 40 / 8. The squared deviations add up to 32, giving √(32 / 8) = 2, and the
    // absolute ones to 12, giving 12 / 8 = 1.5.
    EXPECT_DOUBLE_EQ(AverageOf(v), 5.0);
    EXPECT_DOUBLE_EQ(StdDevOf(v), 2.0);  // population form
    EXPECT_DOUBLE_EQ(MeanAbsDevOf(v), 1.5);
    // With ties the first position wins: 9 stands at 1 and 2, and the answer is 1.
    EXPECT_EQ(IndexOfMax(std::vector<double>{3, 9, 9, 1}), 1);
    EXPECT_EQ(IndexOfMin(std::vector<double>{3, 1, 9, 1}), 1);

    TAIntegers indices;
    EXPECT_EQ(IndicesOfMin(std::vector<double>{2, 1, 1, 4}, indices), 1.0);
    EXPECT_EQ(indices, (TAIntegers{1, 2}));
}

TEST(Numeric, EmptyArraysGiveFiniteAnswers)
{
    const std::vector<double> none;
    EXPECT_EQ(AverageOf(none), 0.0);
    EXPECT_EQ(StdDevOf(none), 0.0);
    EXPECT_EQ(MeanAbsDevOf(none), 0.0);
    EXPECT_EQ(IndexOfMax(none), -1);
    EXPECT_EQ(IndexOfMin(none), -1);
    // Starts filled to show that old contents are cleared even when there is nothing to report.
    TAIntegers indices{7};
    EXPECT_EQ(IndicesOfMin(none, indices), 0.0);
    EXPECT_TRUE(indices.empty());
    auto random = RandomSource::seeded(1);
    EXPECT_EQ(RandomIndexOfMax(none, random), -1);
}

TEST(RandomSource, FollowsTheGeneratorStep)
{
    // seed 1 → 1 × 134775813 + 1 = 134775814; index = high 32 bits of n × seed.
    auto random = RandomSource::seeded(1);
    EXPECT_EQ(random.RandomBelow(100), int((100ull * 134775814ull) >> 32));
    EXPECT_EQ(random.seed(), 134775814u);
    // The 32-bit product wraps, which is the generator's modulus. The index needs 1000ull to widen
    // its product to 64 bits, or the high half would be lost.
    const std::uint32_t next = 134775814u * 134775813u + 1u;
    EXPECT_EQ(random.RandomBelow(1000), int((1000ull * next) >> 32));
}

TEST(RandomSource, SeededRunsRepeatAndStayInRange)
{
    auto a = RandomSource::seeded(42);
    auto b = RandomSource::seeded(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.RandomBelow(7);
        EXPECT_EQ(x, b.RandomBelow(7));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 7);
    }
    // A clock seed cannot be predicted, so only the range is checked.
    auto clock = RandomSource::clockSeeded();
    EXPECT_FALSE(clock.isSeeded());
    for (int i = 0; i < 100; ++i) {
        const int x = clock.RandomBelow(3);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);
    }
}

TEST(RandomSource, RandomIndexOfMaxPicksAmongTheLargest)
{
    auto random = RandomSource::seeded(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int at = RandomIndexOfMax(std::vector<double>{3, 5, 5, 1}, random);
        EXPECT_TRUE(at == 1 || at == 2) << at;
        seen.insert(at);
    }
    EXPECT_EQ(seen.size(), 2u);  // both ties are reachable
    EXPECT_EQ(RandomIndexOfMax(std::vector<double>{5}, random), 0);
}
