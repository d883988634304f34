#pragma once

#include <cstdint>

namespace engine {

/// Smooth, seeded one-dimensional value noise: random values in [-1, 1] at whole-number times,
/// blended with a quintic curve between them, so the result and its slope are continuous. The same
/// time and seed always give the same value.
float ValueNoise(double time, uint32_t seed);

} // namespace engine
