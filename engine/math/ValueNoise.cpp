/*
 * Hashes the whole numbers on either side of a time into two values and blends them; nothing is
 * stored between calls.
 */
#include "engine/math/ValueNoise.h"

#include <cmath>

namespace engine {

namespace {
// A 32-bit integer hash (lowbias32) mapped to [-1, 1].
float Lattice(int64_t i, uint32_t seed) {
    uint32_t x =
        static_cast<uint32_t>(i) ^ (static_cast<uint32_t>(i >> 32) * 0x9E3779B9u) ^ (seed * 0x85EBCA6Bu);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x) / 2147483647.5f - 1.0f;
}
} // namespace

float ValueNoise(double time, uint32_t seed) {
    if (!std::isfinite(time)) {
        return 0.0f;
    }
    double floorT = std::floor(time);
    auto i = static_cast<int64_t>(floorT);
    float f = static_cast<float>(time - floorT);
    // The weight has zero slope at 0 and 1, so neighbouring segments join smoothly; f = 0.5 gives
    // 0.125 * 4 = 0.5.
    float s = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    float a = Lattice(i, seed);
    float b = Lattice(i + 1, seed);
    return a + (b - a) * s;
}

} // namespace engine
