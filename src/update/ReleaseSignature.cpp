/*
 * Reads keys and signatures from their text or raw forms, and signs and verifies whole files with
 * libsodium's Ed25519 functions. A key pair from makeReleaseKeyPair feeds both sides:
 * signReleaseFile takes the secret half, verifyReleaseFile the public one. The functions that
 * compute with libsodium first ask sodiumReady, while the parsers only decode and check lengths.
 * Files are held in memory completely, since the detached calls take the content as one block.
 */
#include "update/ReleaseSignature.h"

#include <QFile>

#include <sodium.h>

namespace fb::update {

namespace {

// sodium_init returns 1 when the library was already set up, so only a negative value is a
// failure; the static keeps the first answer for later calls.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Result<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The pointer stays valid only while the byte array lives and is not changed.
const auto *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

} // namespace

Result<QByteArray> parseReleasePublicKey(const QString &text)
{
    // Blanks and line breaks around the key are dropped, but a foreign character inside it fails
    // the decoding instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return Result<QByteArray>::error(
            QStringLiteral("the update signing key is not the base64 text of a %1-byte Ed25519 public key")
                .arg(crypto_sign_PUBLICKEYBYTES));
    return decoded.decoded;
}

QString releasePublicKeyText(const QByteArray &publicKey)
{
    return QString::fromLatin1(publicKey.toBase64());
}

Result<QByteArray> parseReleaseSignature(const QByteArray &fileBytes)
{
    // The base64 text of 64 bytes has 88 characters with padding, so the length alone tells the
    // two forms apart.
    if (fileBytes.size() == crypto_sign_BYTES)
        return fileBytes;
    const auto decoded = QByteArray::fromBase64Encoding(fileBytes.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == crypto_sign_BYTES)
        return decoded.decoded;
    return Result<QByteArray>::error(QStringLiteral("the signature file holds no Ed25519 signature"));
}

Status verifyReleaseFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!sodiumReady())
        return Status::error(QStringLiteral("libsodium cannot start"));
    // libsodium reads fixed lengths from bare pointers, so a shorter array would be read past its
    // end.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return Status::error(QStringLiteral("%1: no usable signature or key").arg(path));
    auto content = readWholeFile(path);
    if (!content)
        return content.status();
    if (crypto_sign_verify_detached(bytes(signature), bytes(*content), static_cast<unsigned long long>(content->size()),
                                    bytes(publicKey)) != 0)
        return Status::error(QStringLiteral("%1: the signature does not match the file and the configured key").arg(path));
    return Status::ok();
}

ReleaseKeyPair makeReleaseKeyPair()
{
    if (!sodiumReady())
        throw FbError(QStringLiteral("makeReleaseKeyPair: libsodium cannot start"));
    ReleaseKeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

Result<QByteArray> signReleaseFile(const QString &path, const QByteArray &secretKey)
{
    if (!sodiumReady())
        return Result<QByteArray>::error(QStringLiteral("libsodium cannot start"));
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return Result<QByteArray>::error(QStringLiteral("not an Ed25519 secret key"));
    auto content = readWholeFile(path);
    if (!content)
        return content;
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length output may be null because a detached signature always fills crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(*content),
                         static_cast<unsigned long long>(content->size()), bytes(secretKey));
    return signature;
}

} // namespace fb::update
