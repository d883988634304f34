#pragma once

#include "foundation/haptics/VibrationScale.h"

#include <cstdint>

namespace tools {

/// The player's vibration switch and the one way game code makes the device vibrate. The switch
/// is read from the store ("VibrationStatus", default 1 = on) the first time it is needed and kept
/// for the rest of the run; SetVibrationStatus changes it and the store together.
class VibrationUtils {
public:
    static constexpr const char* VIBRATION_STATUS = "VibrationStatus";

    /// Plays the device preset of `scale` and logs "<scale> Vibration", unless vibration is off
    /// (then nothing happens and nothing is logged).
    static void VibrateDevice(VibrationScale scale);
    /// Sets the switch (0 = off, anything else = on) and stores it.
    static void SetVibrationStatus(int32_t status);
    /// The switch as it stands (read from the store on first use).
    static int32_t VibrationStatus();
    static bool IsVibrationOn() { return VibrationStatus() != 0; }

    /// Forgets the switch so that the next use reads the store again (a new store: tests, a reset).
    static void ForgetStatus() { s_IsLoaded = false; }

private:
    static void EnsureLoaded();

    static inline int32_t s_VibrationStatus = 1;
    static inline bool s_IsLoaded = false;
};

} // namespace tools
