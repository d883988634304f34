/*
 * Draws integers and floats from one shared 64-bit state, so each draw shifts what later callers
 * get.
 */
#include "engine/math/Random.h"

namespace engine {

namespace {
// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
uint64_t g_state = 12345;
uint64_t Next() {
    uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(uint64_t seed) {
    g_state = seed;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened to 64 bits because the span of two ints can overflow an int, as with -2000000000 to
    // 2000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216, still below 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

} // namespace engine
