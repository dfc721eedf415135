#include "workbook/GeneralFormat.h"

#include <gtest/gtest.h>

using namespace fb::workbook;

TEST(GeneralFormat, placeholder) { EXPECT_EQ(generalNumberText(85.5), QStringLiteral("85.5")); }
