#pragma once

namespace tools {

/// Vibration strengths; the values are the preset numbers of the device's impact presets.
enum class VibrationScale { Light = 4, Medium = 5, Heavy = 6 };

/// "Light", "Medium" or "Heavy" ("?" outside the enumeration).
const char* VibrationScaleName(VibrationScale scale);

} // namespace tools
