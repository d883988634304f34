#pragma once

#include "engine/haptics/HapticImpact.h"

namespace engine {

/// Vibration for game code, through the current world's HapticsSystem; does nothing without one.
class Haptics {
public:
    /// Plays an impact preset.
    static void Impact(HapticImpact impact);
    /// Switches haptics on or off (the player's setting).
    static void SetEnabled(bool enabled);
    /// False when switched off or when the world has no haptics system.
    static bool Enabled();
};

} // namespace engine
