#pragma once

#include "engine/haptics/HapticsBackend.h"

namespace engine {

/// Haptics through the browser's vibration call (phones; desktops and browsers without it ignore
/// it). Each preset becomes one pulse of its duration; the strength of a rumble motor has no
/// counterpart, so a stronger preset is a longer pulse.
class VibrationHapticsBackend : public HapticsBackend {
public:
    /// The shortest pulse sent: a phone's motor does not start for less.
    static constexpr int MIN_PULSE_MS = 10;

    /// True when the browser offers vibration at all.
    static bool Supported();

    void Play(HapticImpact impact, const HapticPulse& pulse) override;
    void StopAll() override;
    /// Pulses handed to the browser so far.
    int Sent() const { return _sent; }

private:
    int _sent = 0;
};

} // namespace engine
