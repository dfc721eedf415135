#pragma once
// A stream of random numbers that anyone can recompute from published values: block i is
// SHA-256(key ‖ "\n" ‖ label ‖ "\n" ‖ i in decimal), i = 0, 1, …; each block gives four
// 64-bit numbers read big-endian. below(n) rejects the numbers at or above the largest
// multiple of n below 2^64, so every result is exactly equally likely. permutation(n) is the
// Fisher–Yates shuffle of 0 … n−1 from the last place down, place i swapped with below(i+1).

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace fb::publicdivision {

class HashStream {
public:
    HashStream(QByteArray key, QByteArray label);

    std::uint64_t next();
    // A number in [0, n); 0 when n ≤ 1 (nothing is drawn then).
    int below(int n);
    std::vector<int> permutation(int n);

private:
    QByteArray m_key;
    QByteArray m_label;
    QByteArray m_block;
    int m_used = 4;
    std::uint64_t m_counter = 0;
};

} // namespace fb::publicdivision
