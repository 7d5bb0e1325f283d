#pragma once
// The generator's only source of chance. A fixed algorithm (xoshiro256**
// seeded through splitmix64) so one seed gives the same log on every run.

#include <cstdint>

namespace velliqor::loggen {

class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
    {
        for (auto& word : state_) word = SplitMix(seed);
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = Rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotate(state_[3], 45);
        return result;
    }

    // Uniform in [0, bound); multiply-shift, whose bias is far below what a
    // log generator could show.
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32); }

    // True with probability perMille / 1000.
    bool Chance(std::uint32_t perMille) { return Below(1000) < perMille; }

    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

    // A well-mixed value derived from `x` alone, for choices that must depend
    // on an index rather than on the stream's position.
    static std::uint64_t Mix(std::uint64_t x)
    {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }

private:
    static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t SplitMix(std::uint64_t& x)
    {
        const std::uint64_t z = Mix(x);
        x += 0x9E3779B97F4A7C15ULL;
        return z;
    }

    std::uint64_t state_[4];
};

}  // namespace velliqor::loggen
