// Signatures of published program files, and the redirects the version page may follow.

#include "update/CurlTransfer.h"
#include "update/ReleaseSignature.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fb::update {
namespace {

// Signs a file, then changes one thing at a time, the key or the content, to show that each alone
// makes verification fail.
TEST(ReleaseSignature, OnlyTheSignedBytesUnderTheConfiguredKeyVerify)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FBExe1.2.3"));
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this lambda, not the
    // test. The QFile closes at the end of the call, so the bytes are written out before the path
    // is signed or verified.
    const auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(QByteArray("#!/bin/sh\necho new\n"));
    const ReleaseKeyPair keys = makeReleaseKeyPair();
    const QByteArray raw = signReleaseFile(path, keys.secretKey).value();
    const QByteArray publicKey = parseReleasePublicKey(releasePublicKeyText(keys.publicKey)).value();
    EXPECT_EQ(publicKey, keys.publicKey);

    // Raw bytes and their base64 line are the same signature.
    for (const QByteArray &file : QList<QByteArray>{raw, raw.toBase64() + '\n'}) {
        auto signature = parseReleaseSignature(file);
        ASSERT_TRUE(signature.isOk()) << signature.message().toStdString();
        EXPECT_TRUE(verifyReleaseFile(path, *signature, publicKey).isOk());
    }
    EXPECT_FALSE(verifyReleaseFile(path, raw, makeReleaseKeyPair().publicKey).isOk());
    // Same path, same signature and the right key: only the content differs from what was signed.
    write(QByteArray("#!/bin/sh\necho evil\n"));
    EXPECT_FALSE(verifyReleaseFile(path, raw, publicKey).isOk());

    // Wrong lengths are refused along with plain text: raw cut to 63 bytes and raw with one byte
    // appended.
    for (const QByteArray &bad : QList<QByteArray>{QByteArray(), QByteArray("to be announced"), raw.left(63), raw + 'x'})
        EXPECT_FALSE(parseReleaseSignature(bad).isOk()) << bad.toStdString();
    for (const QString &bad : {QString(), QStringLiteral("bm90IGEga2V5"), QStringLiteral("%%%")})
        EXPECT_FALSE(parseReleasePublicKey(bad).isOk()) << bad.toStdString();
}

TEST(Redirects, AnHttpsPageIsNeverFollowedToAPlainAddress)
{
    TransferRequest request;
    request.protocols = "http,https";
    // The upper-case scheme must narrow the redirects too, as URL schemes ignore case.
    for (const char *url : {"https://updates.example/v.html", "HTTPS://updates.example/v.html"}) {
        request.url = url;
        EXPECT_EQ(redirectProtocolsFor(request), QByteArray("https")) << url;
    }
    // A plain page has no encryption to lose, so the request's own list is kept.
    request.url = "http://updates.example/v.html";
    EXPECT_EQ(redirectProtocolsFor(request), QByteArray("http,https"));
}

} // namespace
} // namespace fb::update
