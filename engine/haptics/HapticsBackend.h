#pragma once

#include "engine/haptics/HapticImpact.h"

namespace engine {

/// The device side of haptics (controller rumble, a phone's vibrator). The headless engine talks
/// only to this interface; the recording backend and the SDL rumble backend implement it.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// Plays one preset; `pulse` is the preset's meaning for a rumble motor pair. A device without
    /// haptics ignores it.
    virtual void Play(HapticImpact impact, const HapticPulse& pulse) = 0;
    /// Cuts any vibration still running (focus loss, haptics switched off).
    virtual void StopAll() = 0;
};

} // namespace engine
