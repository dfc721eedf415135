/*
 * Checks that a Result carries either a value or an error message, that a failed Status turns into
 * a failed Result with the same message, and that a cancelled CancelToken can be reset for another
 * use.
 */
#include "common/Progress.h"
#include "common/Result.h"

#include <gtest/gtest.h>

using fb::Result;
using fb::Status;

TEST(Result, CarriesValueOrMessage)
{
    Result<int> good = 7;
    ASSERT_TRUE(good.isOk());
    EXPECT_EQ(*good, 7);
    EXPECT_TRUE(good.message().isEmpty());

    Result<int> bad = Result<int>::error(QStringLiteral("文件不存在: a.xlsx"));
    ASSERT_FALSE(bad.isOk());
    EXPECT_EQ(bad.message(), QStringLiteral("文件不存在: a.xlsx"));
    EXPECT_FALSE(bad.status().isOk());
    // Reading the value of a failure is a programming error, not a silent default.
    EXPECT_THROW((void)bad.value(), fb::FbError);
}

TEST(Result, StatusConvertsIntoFailedResult)
{
    // Copy initialisation compiles only while the conversion from Status is implicit, which lets a
    // function returning a Result pass on a Status.
    Result<QString> r = Status::error(QStringLiteral("x"));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message(), QStringLiteral("x"));
    EXPECT_TRUE(Status::ok());
}

TEST(CancelToken, CancelAndReset)
{
    fb::CancelToken token;
    EXPECT_FALSE(token.isCancelled());
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    token.reset();
    EXPECT_FALSE(token.isCancelled());
}
