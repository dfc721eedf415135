/*
 * Advances the seed on each draw, even when the range leaves no choice, and scales it to an index.
 */
#include "model/RandomSource.h"

#include <chrono>

namespace fb {

RandomSource RandomSource::seeded(std::uint32_t seed)
{
    RandomSource source;
    source.m_seed = seed;
    source.m_seeded = true;
    return source;
}

int RandomSource::RandomBelow(int n)
{
    if (!m_seeded) {
        const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        m_seed = static_cast<std::uint32_t>(ticks);
    }
    m_seed = m_seed * 134775813u + 1u;
    if (n <= 1)
        return 0;
    // With n = 4 and a seed of 0x80000000 the product is 2 × 2^32, so the index is 2.
    const std::uint64_t product = std::uint64_t(std::uint32_t(n)) * m_seed;
    return static_cast<int>(product >> 32);
}

} // namespace fb
