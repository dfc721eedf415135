// Checks of the numbers typed on the division panels.

#include "logic/Division.h"
#include "logic/Messages.h"

#include <gtest/gtest.h>

namespace fbqs {
namespace {

// A case either expects a value or points to the message of its refusal; a null pointer means the
// entry is accepted.
struct RatioCase {
    const char *typed;
    int tenths;              // when accepted
    const QString *refusal;  // when refused
};

class Ratio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, IsRoundedToTenthsOrRefused)
{
    const RatioCase &c = GetParam();
    const Result<int> ratio = parseRatio(QString::fromUtf8(c.typed));
    if (c.refusal) {
        // The assertion ends the test here if the entry was accepted after all.
        ASSERT_FALSE(ratio.ok());
        EXPECT_EQ(ratio.message(), *c.refusal);
    } else {
        ASSERT_TRUE(ratio.ok()) << ratio.message().toStdString();
        EXPECT_EQ(*ratio.value, c.tenths);
    }
}

// Two-digit entries are per cent, rounded to tenths with halves going up: 24 gives 2, 25 gives 3.
// Single digits behave differently: 4 gives 4 tenths, and 9 gives 10, that is everyone. Three
// digits are refused by length, even for 100.
INSTANTIATE_TEST_SUITE_P(Entries, Ratio,
                         ::testing::Values(RatioCase{"10", 1, nullptr}, RatioCase{"15", 2, nullptr},
                                           RatioCase{"24", 2, nullptr}, RatioCase{"25", 3, nullptr},
                                           RatioCase{"4", 4, nullptr}, RatioCase{"9", 10, nullptr},
                                           RatioCase{"", 0, &msg::kAskRatio},
                                           RatioCase{"ab", 0, &msg::kDigitsOnly},
                                           RatioCase{"100", 0, &msg::kTwoDigitsOnly}));

struct CountCase {
    const char *typed;
    int count;
    const QString *refusal;
};

class Count : public ::testing::TestWithParam<CountCase> {};

TEST_P(Count, IsRoundedHalfToEvenOrRefused)
{
    const CountCase &c = GetParam();
    // The second argument is the message for an empty entry, so each panel can ask for its own
    // number.
    const Result<int> count = parseCount(QString::fromUtf8(c.typed), msg::kAskClassCount);
    if (c.refusal) {
        ASSERT_FALSE(count.ok());
        EXPECT_EQ(count.message(), *c.refusal);
    } else {
        ASSERT_TRUE(count.ok()) << count.message().toStdString();
        EXPECT_EQ(*count.value, c.count);
    }
}

// Halves go to the even neighbour, unlike the ratio: 2.5 gives 2 and 3.5 gives 4. The lower limit
// applies after rounding, so 0.4 becomes 0 and is refused as below one. 1e300 is written as a
// number but fits no int, and is refused like text that is not a number.
INSTANTIATE_TEST_SUITE_P(Entries, Count,
                         ::testing::Values(CountCase{"3", 3, nullptr}, CountCase{" 4 ", 4, nullptr},
                                           CountCase{"2.5", 2, nullptr}, CountCase{"3.5", 4, nullptr},
                                           CountCase{"", 0, &msg::kAskClassCount},
                                           CountCase{"三", 0, &msg::kDigitsOnly},
                                           CountCase{"0", 0, &msg::kCountBelowOne},
                                           CountCase{"0.4", 0, &msg::kCountBelowOne},
                                           CountCase{"-2", 0, &msg::kCountBelowOne},
                                           CountCase{"1e300", 0, &msg::kDigitsOnly}));

} // namespace
} // namespace fbqs
