/*
 * Makes the string to store for a new password and checks a typed one against either stored form.
 * verifyPassword picks the check by the shape of the stored value and calls PasswordDigest for the
 * 32-character form. hashPassword and verifyPassword both call ensureSodium before any other
 * libsodium function.
 */
#include "storage/Passwords.h"

#include <QCryptographicHash>

#include <sodium.h>

#include <stdexcept>

namespace fb::storage {

namespace {

void ensureSodium()
{
    // sodium_init returns 1 when the library is already initialised, hence >= 0. The static keeps
    // the first outcome, so after a failure later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw FbError(QStringLiteral("sodium_init"));
}

} // namespace

QString PasswordDigest(const QString &password)
{
    // Little-endian UTF-16 bytes, whatever the machine's byte order.
    QByteArray bytes;
    bytes.reserve(password.size() * 2);
    for (QChar c : password) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // Four characters give 8 bytes, of which 4 stay: the first two characters. Three characters
    // keep 3 of 6 bytes, ending on the second one's low byte.
    bytes.truncate(password.size());
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

Result<QString> hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return Result<QString>::error(QStringLiteral("not enough memory to hash the password"));
    return QString::fromLatin1(out);
}

PasswordMatch verifyPassword(const QString &password, const QString &stored)
{
    ensureSodium();
    if (stored.startsWith(QLatin1String("$argon2"))) {
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = password.toUtf8();
        // crypto_pwhash_STRBYTES counts the closing NUL, so a well-formed string is shorter than
        // it.
        if (hash.size() >= crypto_pwhash_STRBYTES)
            return PasswordMatch::NoMatch;
        if (crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                     static_cast<unsigned long long>(utf8.size())) != 0)
            return PasswordMatch::NoMatch;
        // These limits must stay equal to those in hashPassword, or fresh hashes would be reported
        // as needing a rehash.
        const int rehash = crypto_pwhash_str_needs_rehash(hash.constData(),
                                                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
        return rehash == 0 ? PasswordMatch::Match : PasswordMatch::MatchNeedsRehash;
    }
    if (stored.size() == 32) {
        const QByteArray expected = stored.toUpper().toLatin1();
        const QByteArray actual = PasswordDigest(password).toLatin1();
        if (sodium_memcmp(expected.constData(), actual.constData(), 32) == 0)
            return PasswordMatch::MatchLegacyDigest;
    }
    return PasswordMatch::NoMatch;
}

} // namespace fb::storage
