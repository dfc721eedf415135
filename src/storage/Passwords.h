#pragma once
// Password storage. New and changed passwords are stored as libsodium Argon2id strings
// ("$argon2id$..."). Rows written by an older server hold PasswordDigest instead; they still
// log in, and keep that digest until the password is next changed or reset: the digest sees
// only the first half of the password, so a login cannot tell the real password from one
// mistyped in its second half, and storing a hash of what was typed could silently replace
// the user's password.

#include "common/Result.h"

#include <QString>

namespace fb::storage {

// The older servers' digest: MD5 of the first N bytes of the password's UTF-16LE text, N being
// the number of UTF-16 characters (so only the first half of the bytes counts), as 32
// upper-case hexadecimal digits.
QString PasswordDigest(const QString &password);

// An Argon2id string for `password` (its UTF-8 bytes); an error only when the machine cannot
// spare the memory the hash needs.
Result<QString> hashPassword(const QString &password);

enum class PasswordMatch {
    NoMatch,
    Match,              // an Argon2id string with current parameters
    MatchNeedsRehash,   // an Argon2id string with older parameters: rehash what was typed
    MatchLegacyDigest,  // an older server's digest: what was typed may differ in its second half
};

// Compares in constant time; a stored value of neither form never matches.
PasswordMatch verifyPassword(const QString &password, const QString &stored);

} // namespace fb::storage
