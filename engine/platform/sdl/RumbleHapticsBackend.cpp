/*
 * Sends each impact as one rumble pulse, lengthened to the minimum; the preset itself is not read.
 */
#include "engine/platform/sdl/RumbleHapticsBackend.h"

#include <algorithm>

namespace engine {

void RumbleHapticsBackend::Play(HapticImpact impact, const HapticPulse& pulse) {
    if (_rumble.Pulse(pulse.lowFrequency, pulse.highFrequency, std::max(pulse.seconds, MIN_PULSE_SECONDS))) {
        ++_sent;
    }
}

} // namespace engine
