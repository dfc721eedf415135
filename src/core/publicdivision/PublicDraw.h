#pragma once
// The public draw: the numbers drawn on the spot and the task's fingerprint decide the
// division, so no seed can be picked once the list is known.
//
//   digest      = SHA-256("QuenorFB-draw-v1\n" ‖ task fingerprint hex ‖ "\n" ‖ numbers joined by ",")
//   engine seed = the digest's first 4 bytes, big-endian (the engine's generator is 32 bits)
//   class order = HashStream(digest, "class-order").permutation(…) over the classes that no
//                 preset names (ClassOrder.h)
//
// Same list, settings, numbers and program version: the same division on every machine.

#include "publicdivision/DrawNumbers.h"

#include <QByteArray>
#include <QString>

namespace fb::publicdivision {

inline constexpr char kDrawRule[] =
    "digest = SHA-256(\"QuenorFB-draw-v1\\n\" + fingerprint hex + \"\\n\" + numbers joined by \",\"); "
    "engine seed = first 4 bytes of digest, big-endian; "
    "class order = Fisher-Yates over SHA-256(digest + \"\\nclass-order\\n\" + i) blocks";

// The seed the automatic segments are made with in a public division: fixed, since they are
// part of what the fingerprint shows before anything is drawn.
inline constexpr quint32 kPublicSegmentSeed = 0;

QByteArray drawDigest(const QByteArray &taskFingerprint, const DrawNumbers &draw);
quint32 engineSeed(const QByteArray &drawDigest);

} // namespace fb::publicdivision
