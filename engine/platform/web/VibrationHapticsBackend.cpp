/*
 * Turns haptic pulses into the browser's navigator.vibrate call through two small JavaScript
 * functions, one that vibrates and one that asks for support, and counts the pulses the browser
 * accepted.
 */
#include "engine/platform/web/VibrationHapticsBackend.h"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>

namespace engine {

namespace {

// clang-format off
EM_JS(int, clearway_vibrate, (int milliseconds), {
    try {
        if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') {
            // The browser answers false when it refuses the request, so a refused pulse is not
            // counted as sent.
            return navigator.vibrate(milliseconds) ? 1 : 0;
        }
    } catch (e) {
    }
    return 0;
});

EM_JS(int, clearway_vibration_supported, (), {
    return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0;
});
// clang-format on

} // namespace

bool VibrationHapticsBackend::Supported() {
    return clearway_vibration_supported() != 0;
}

void VibrationHapticsBackend::Play(HapticImpact impact, const HapticPulse& pulse) {
    // Rounds to whole milliseconds, then lifts to the minimum: 0.0256 s becomes 26, while 0.004 s
    // becomes 4 and is sent as 10.
    int ms = std::max(MIN_PULSE_MS, static_cast<int>(std::lround(pulse.seconds * 1000.0f)));
    if (clearway_vibrate(ms) != 0) {
        ++_sent;
    }
}

void VibrationHapticsBackend::StopAll() {
    // A duration of zero cancels the vibration in progress.
    clearway_vibrate(0);
}

} // namespace engine
