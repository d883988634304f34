#pragma once

#include <cstdint>

namespace engine {

/// The game's random numbers: one seeded generator, so a run with the same seed and input repeats.
class Random {
public:
    /// Restarts the sequence.
    static void Seed(uint64_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [min, max].
    static float Range(float min, float max);
    /// A float in [0, 1).
    static float Value();
};

} // namespace engine
