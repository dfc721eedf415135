#pragma once
// The random generator of the engine: a 32-bit linear congruential generator
// (seed ← seed × 134775813 + 1 mod 2^32) whose drawn index is the high 32 bits of
// n × seed. Two modes:
//  - clock-seeded (the default for users): before every draw the seed is taken afresh from
//    the high-resolution clock, so two runs of the same task give different divisions;
//  - seeded: the seed only advances by the generator step, so a whole run is reproducible
//    from its starting seed (tests, and users who want to repeat a run).
// Not thread-safe: one source per run.

#include <cstdint>

namespace fb {

class RandomSource {
public:
    // Clock-seeded source.
    RandomSource() = default;
    // Reproducible source starting from `seed`.
    static RandomSource seeded(std::uint32_t seed);
    static RandomSource clockSeeded() { return RandomSource(); }

    bool isSeeded() const noexcept { return m_seeded; }
    std::uint32_t seed() const noexcept { return m_seed; }

    // A uniformly drawn integer in [0, n); 0 when n ≤ 1.
    int RandomBelow(int n);

private:
    std::uint32_t m_seed = 0;
    bool m_seeded = false;
};

} // namespace fb
