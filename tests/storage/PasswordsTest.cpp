// The older servers' digest and the password hash that replaces it.

#include "storage/Passwords.h"

#include <gtest/gtest.h>

namespace fb::storage {
namespace {

// Expected values computed independently: MD5 over the first len(password) bytes of the
// UTF-16LE text.
TEST(PasswordDigest, CoversOnlyAsManyBytesAsThePasswordHasCharacters)
{
    // Each digest is written out as a constant, so the function is not checked against itself.
    struct Case {
        QString password;
        const char *digest;
    };
    // "abcd" is eight bytes in UTF-16LE but only the first four are hashed, which covers "ab". An
    // odd length stops in the middle of a character, as "abc" does after three bytes, and an empty
    // password hashes no bytes at all.
    const Case cases[] = {
        {QStringLiteral("abcd"), "AA3A791E273BCE9CF4A2A7CAA9028B36"},   // bytes 61 00 62 00
        {QStringLiteral("张三12"), "0B2146A651FA30EC0BB56608A6184518"},  // bytes 20 5F 09 4E
        {QStringLiteral("abc"), "70350F6027BCE3713F6B76473084309B"},    // bytes 61 00 62
        {QStringLiteral("a"), "0CC175B9C0F1B6A831C399E269772661"},      // byte 61
        {QString(), "D41D8CD98F00B204E9800998ECF8427E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(PasswordDigest(c.password), QLatin1String(c.digest));
    }
    // The second half of the bytes never counts.
    EXPECT_EQ(PasswordDigest(QStringLiteral("abcd")), PasswordDigest(QStringLiteral("abXY")));
}

TEST(PasswordHash, VerifiesOnlyItsOwnPassword)
{
    // The space and the non-ASCII characters make sure the whole text is hashed and verified in
    // the same encoding.
    const QString hash = hashPassword(QStringLiteral("秘密 pw")).value();
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_NE(hashPassword(QStringLiteral("秘密 pw")).value(), hash); // salted

    struct Case {
        const char *what;
        QString password;
        QString stored;
        PasswordMatch expected;
    };
    // This digest covers only "ab", the first two of four characters. The wrong password below
    // therefore changes the second one: "aXcd" fails, whereas "abXY" would match.
    const QString legacy = PasswordDigest(QStringLiteral("abcd"));
    // A right password against an old digest has its own result, so a caller can tell it from a
    // match with the new hash. Empty, clear or truncated stored values match nothing, even when
    // the password equals the stored text.
    const Case cases[] = {
        {"hash, right password", QStringLiteral("秘密 pw"), hash, PasswordMatch::Match},
        {"hash, wrong password", QStringLiteral("秘密 pW"), hash, PasswordMatch::NoMatch},
        {"hash, empty password", QString(), hash, PasswordMatch::NoMatch},
        {"legacy digest", QStringLiteral("abcd"), legacy, PasswordMatch::MatchLegacyDigest},
        {"legacy digest, lower case", QStringLiteral("abcd"), legacy.toLower(), PasswordMatch::MatchLegacyDigest},
        {"legacy digest, wrong password", QStringLiteral("aXcd"), legacy, PasswordMatch::NoMatch},
        {"empty stored value", QString(), QString(), PasswordMatch::NoMatch},
        {"clear text stored", QStringLiteral("abcd"), QStringLiteral("abcd"), PasswordMatch::NoMatch},
        {"damaged hash", QStringLiteral("秘密 pw"), hash.left(hash.size() - 3), PasswordMatch::NoMatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(verifyPassword(c.password, c.stored), c.expected);
    }
}

} // namespace
} // namespace fb::storage
