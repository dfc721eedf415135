/*
 * Derives the draw digest from fingerprint and numbers, and the engine seed from the digest. The
 * hashed text must stay byte for byte the same, or recorded divisions no longer reproduce.
 */
#include "publicdivision/PublicDraw.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace fb::publicdivision {

QByteArray drawDigest(const QByteArray &taskFingerprint, const DrawNumbers &draw)
{
    const QByteArray text =
        QByteArrayLiteral("QuenorFB-draw-v1\n") + taskFingerprint.toHex() + '\n' + draw.joined().toLatin1();
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

quint32 engineSeed(const QByteArray &drawDigest)
{
    return qFromBigEndian<quint32>(drawDigest.constData());
}

} // namespace fb::publicdivision
