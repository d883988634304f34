/*
 * Gates every vibration request on a stored switch that is cached in static members. Both the
 * getter and VibrateDevice go through EnsureLoaded first, so the store is read lazily, and a set
 * marks the cache as loaded.
 */
#include "foundation/haptics/VibrationUtils.h"

#include "engine/haptics/Haptics.h"
#include "engine/prefs/Prefs.h"
#include "foundation/logging/DebugUtils.h"

#include <string>

namespace tools {

const char* VibrationScaleName(VibrationScale scale) {
    switch (scale) {
    case VibrationScale::Light:
        return "Light";
    case VibrationScale::Medium:
        return "Medium";
    case VibrationScale::Heavy:
        return "Heavy";
    }
    return "?";
}

namespace {
engine::HapticImpact ImpactOf(VibrationScale scale) {
    switch (scale) {
    case VibrationScale::Light:
        return engine::HapticImpact::Light;
    case VibrationScale::Heavy:
        return engine::HapticImpact::Heavy;
    case VibrationScale::Medium:
        break;
    }
    // Medium shares this exit with values outside the enumeration, so the function returns a valid
    // impact for any input.
    return engine::HapticImpact::Medium;
}
} // namespace

void VibrationUtils::EnsureLoaded() {
    if (!s_IsLoaded) {
        // A value that is not a number reads as the default (the store warns); the next change
        // through SetVibrationStatus replaces it.
        s_VibrationStatus = engine::Prefs::GetInt(VIBRATION_STATUS, 1);
        s_IsLoaded = true;
    }
}

int32_t VibrationUtils::VibrationStatus() {
    EnsureLoaded();
    return s_VibrationStatus;
}

void VibrationUtils::VibrateDevice(VibrationScale scale) {
    EnsureLoaded();
    // Only 0 blocks the vibration; 1, 2 or -1 all let it through.
    if (s_VibrationStatus == 0) {
        return;
    }
    engine::Haptics::Impact(ImpactOf(scale));
    DebugUtils::Log(std::string(VibrationScaleName(scale)) + " Vibration");
}

void VibrationUtils::SetVibrationStatus(int32_t status) {
    s_VibrationStatus = status;
    // Without this flag, a set made before the first read would be followed by a needless store
    // read in EnsureLoaded.
    s_IsLoaded = true;
    engine::Prefs::SetInt(VIBRATION_STATUS, status);
}

} // namespace tools
