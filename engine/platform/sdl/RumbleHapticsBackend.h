#pragma once

#include "engine/haptics/HapticsBackend.h"
#include "engine/platform/sdl/SdlRumble.h"

namespace engine {

/// The HapticsBackend on controller rumble: each preset is a short pulse of both motors, stronger
/// from Light to Heavy. Without a controller that rumbles, impacts are ignored.
class RumbleHapticsBackend : public HapticsBackend {
public:
    /// Motors need a moment to spin up: shorter pulses are not felt.
    static constexpr float MIN_PULSE_SECONDS = 0.06f;

    void Play(HapticImpact impact, const HapticPulse& pulse) override;
    void StopAll() override { _rumble.Stop(); }
    /// Pulses actually sent to a controller.
    int PulsesSent() const { return _sent; }

private:
    SdlRumble _rumble;
    int _sent = 0;
};

} // namespace engine
