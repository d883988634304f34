/*
 * Holds the fixed data behind the haptic presets: the names registered for content, the motor
 * strengths and duration of each preset, and the name used as text. A new preset needs an entry in
 * all three places.
 */
#include "engine/haptics/HapticImpact.h"

#include "engine/content/FieldTraits.h"

namespace engine {

namespace {
// The variable exists to run the registration during static initialisation; the numbers must match
// the enumerators.
const bool s_enumRegistered = [] {
    RegisterEnum<HapticImpact>("HapticImpact", {{"Light", 0}, {"Medium", 1}, {"Heavy", 2}});
    return true;
}();
} // namespace

HapticPulse HapticPulse::For(HapticImpact impact) {
    // Short pulses: a phone's taptic feel rather than a controller's long rumble.
    switch (impact) {
    case HapticImpact::Light:
        return {0.15f, 0.35f, 0.02f};
    case HapticImpact::Medium:
        return {0.4f, 0.6f, 0.04f};
    case HapticImpact::Heavy:
        return {0.8f, 1.0f, 0.08f};
    }
    return {0.4f, 0.6f, 0.04f};
}

const char* HapticImpactName(HapticImpact impact) {
    switch (impact) {
    case HapticImpact::Light:
        return "Light";
    case HapticImpact::Medium:
        return "Medium";
    case HapticImpact::Heavy:
        return "Heavy";
    }
    return "?";
}

} // namespace engine
