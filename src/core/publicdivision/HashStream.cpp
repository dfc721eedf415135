/*
 * Produces reproducible random numbers by hashing a key, a label and a counter. permutation draws
 * through below, and below through next, so a result depends on how many numbers were taken before
 * it; changing the order of calls changes what follows.
 */
#include "publicdivision/HashStream.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <utility>

namespace fb::publicdivision {

HashStream::HashStream(QByteArray key, QByteArray label) : m_key(std::move(key)), m_label(std::move(label)) {}

std::uint64_t HashStream::next()
{
    // m_used starts at 4, so the first call already computes block 0.
    if (m_used == 4) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(m_key);
        hash.addData("\n");
        hash.addData(m_label);
        hash.addData("\n");
        hash.addData(QByteArray::number(qulonglong(m_counter++)));
        m_block = hash.result();
        m_used = 0;
    }
    return qFromBigEndian<std::uint64_t>(m_block.constData() + 8 * m_used++);
}

int HashStream::below(int n)
{
    if (n <= 1)
        return 0;
    const std::uint64_t range = std::uint64_t(n);
    // 2^64 mod n, computed without 2^64: the numbers below it would come up once too often.
    const std::uint64_t skip = (std::numeric_limits<std::uint64_t>::max() - range + 1) % range;
    // For n = 10, skip is 6: values 0 to 5 are drawn again, leaving a count divisible by 10.
    for (;;) {
        const std::uint64_t v = next();
        if (v >= skip)
            return int(v % range);
    }
}

std::vector<int> HashStream::permutation(int n)
{
    std::vector<int> order(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    for (int i = n - 1; i >= 1; --i)
        std::swap(order[std::size_t(i)], order[std::size_t(below(i + 1))]);
    return order;
}

} // namespace fb::publicdivision
