/*
 * Runs nextNumber over a table of typed texts and the texts expected to follow them, compared as
 * strings so that leading zeros count.
 */
#include "logic/NumberIncrement.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *typed;
    const char *next;
};

class NextNumber : public ::testing::TestWithParam<Case> {};

TEST_P(NextNumber, FollowsTheTypedNumber)
{
    EXPECT_EQ(fbqs::nextNumber(QString::fromUtf8(GetParam().typed)).toStdString(), GetParam().next);
}

// The width is kept while the carry fits, as in 0099 to 0100, and grows only when every digit is
// 9. All zeros stay as typed. The twelve-digit number is too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(Numbers, NextNumber,
                         ::testing::Values(Case{"17", "18"}, Case{"009", "010"}, Case{"0099", "0100"},
                                           Case{"999", "1000"}, Case{"000", "000"}, Case{"008", "009"},
                                           Case{"0100", "0101"}, Case{"0999", "1000"}, Case{"09", "10"},
                                           Case{"1", "2"}, Case{"202400000001", "202400000002"},
                                           // Not digit strings: nothing to count on.
                                           Case{"A17", "A17"}, Case{"12a", "12a"}, Case{"", ""}));

} // namespace
