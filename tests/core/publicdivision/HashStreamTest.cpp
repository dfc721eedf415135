#include "publicdivision/HashStream.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

using fb::publicdivision::HashStream;

// Anyone must be able to redo the draw from the published rule: the first numbers are the
// first block's, as the rule computes it.
TEST(HashStream, FollowsThePublishedRule)
{
    HashStream stream(QByteArrayLiteral("key"), QByteArrayLiteral("label"));
    const QByteArray block0 = QCryptographicHash::hash("key\nlabel\n0", QCryptographicHash::Sha256);
    const QByteArray block1 = QCryptographicHash::hash("key\nlabel\n1", QCryptographicHash::Sha256);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stream.next(), qFromBigEndian<quint64>(block0.constData() + 8 * i));
    EXPECT_EQ(stream.next(), qFromBigEndian<quint64>(block1.constData()));
}

TEST(HashStream, PermutationsHoldEveryPlaceOnceAndDependOnKeyAndLabel)
{
    for (int n : {0, 1, 2, 6, 37}) {
        std::vector<int> p = HashStream("k", "l").permutation(n);
        std::sort(p.begin(), p.end());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(p[std::size_t(i)], i);
    }
    EXPECT_EQ(HashStream("k", "l").permutation(20), HashStream("k", "l").permutation(20));
    EXPECT_NE(HashStream("k", "l").permutation(20), HashStream("k2", "l").permutation(20));
    EXPECT_NE(HashStream("k", "l").permutation(20), HashStream("k", "l2").permutation(20));
}

// Every place is reachable: over many keys each of 6 values turns up as often as the others,
// give or take chance.
TEST(HashStream, BelowIsEven)
{
    std::vector<int> counts(6, 0);
    HashStream stream("even", "below");
    for (int i = 0; i < 6000; ++i)
        ++counts[std::size_t(stream.below(6))];
    for (int c : counts) {
        EXPECT_GT(c, 880);
        EXPECT_LT(c, 1120);
    }
}
