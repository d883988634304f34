/*
 * Appends each impact with its pulse and the current game time to a list that grows until Clear,
 * and copies out the impacts alone on request.
 */
#include "engine/haptics/RecordingHapticsBackend.h"

#include "engine/time/Time.h"

namespace engine {

void RecordingHapticsBackend::Play(HapticImpact impact, const HapticPulse& pulse) {
    _records.push_back({impact, pulse, Time::GameTime()});
}

std::vector<HapticImpact> RecordingHapticsBackend::Impacts() const {
    std::vector<HapticImpact> impacts;
    impacts.reserve(_records.size());
    for (auto& r : _records) {
        impacts.push_back(r.impact);
    }
    return impacts;
}

} // namespace engine
