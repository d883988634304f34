#pragma once

namespace engine {

/// The vibration presets game code asks for: a tap, a bump, a crash.
enum class HapticImpact { Light = 0, Medium = 1, Heavy = 2 };

/// What a preset means for a rumble device: motor strengths 0..1 and a duration.
struct HapticPulse {
    float lowFrequency = 0.0f;  ///< the large, slow motor
    float highFrequency = 0.0f; ///< the small, fast motor
    float seconds = 0.0f;

    /// The pulse of a preset (Medium for a value outside the enumeration).
    static HapticPulse For(HapticImpact impact);
};

/// The name of a preset ("Light", "Medium", "Heavy"; "?" outside the enumeration).
const char* HapticImpactName(HapticImpact impact);

} // namespace engine
