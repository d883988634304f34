#pragma once

#include <memory>

namespace engine {

/// Controller rumble through SDL's game controller API: the first attached controller that can
/// rumble is used, looked for again when it is unplugged. Without one, pulses are ignored.
class SdlRumble {
public:
    SdlRumble();
    ~SdlRumble();
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    /// Runs both motors at strengths 0..1 for `seconds` (clamped to 0..2 s). False when no
    /// controller can rumble.
    bool Pulse(float lowFrequency, float highFrequency, float seconds);
    /// Stops any running rumble.
    void Stop();
    /// True when a controller that can rumble is attached.
    bool HasDevice();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
