#pragma once

#include <cstdint>

namespace engine {

/// Frame timing of the current world, for game code.
class Time {
public:
    /// This frame's game time step in seconds (the real frame time clamped to 0.1 s, or the fixed
    /// frame time of a headless run).
    static float DeltaTime();
    /// A smoothed delta time.
    static float SmoothDeltaTime();
    /// Game time in seconds since the world started.
    static double GameTime();
    /// The current frame's number.
    static uint64_t FrameCount();
    /// The physics step.
    static float FixedDeltaTime();
};

} // namespace engine
