#pragma once
// Signed releases. Each published program file "FBExe" + version has a detached Ed25519
// signature (libsodium crypto_sign) beside it, "FBExe" + version + ".sig". The publisher
// keeps the secret key; every installation is given the public key ([LVF] "K" of the local
// settings file, or the machine-wide preset) and refuses any file whose signature does not
// verify under it. A man in the middle who can change the file can therefore not supply a
// matching signature, whatever else he controls.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace fb::update {

inline const QString kSignatureSuffix = QStringLiteral(".sig");

// The public key from its text form (base64 of its 32 bytes); the message names the fault.
Result<QByteArray> parseReleasePublicKey(const QString &text);
// The text form of a public key, as parseReleasePublicKey reads it.
QString releasePublicKeyText(const QByteArray &publicKey);

// A signature file: the 64 raw signature bytes (as `openssl pkeyutl -sign -rawin` writes
// them) or their base64 text on one line.
Result<QByteArray> parseReleaseSignature(const QByteArray &fileBytes);

// Whether the file at `path` carries `signature` under `publicKey`.
Status verifyReleaseFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

// The publisher's side (quenorfb-admin release-key / sign-release).
struct ReleaseKeyPair {
    QByteArray publicKey;   // 32 bytes
    QByteArray secretKey;   // 64 bytes (seed and public key, libsodium's form)
};
ReleaseKeyPair makeReleaseKeyPair();
// The detached signature of the file at `path`, 64 bytes.
Result<QByteArray> signReleaseFile(const QString &path, const QByteArray &secretKey);

} // namespace fb::update
