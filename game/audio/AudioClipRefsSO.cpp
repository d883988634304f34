/*
 * Ties the sound catalogue's content field names to its members through one table, which both
 * declares the fields for loading and checks them afterwards. A clip added to the class therefore
 * needs a row here and a higher CLIP_COUNT, or it is neither loaded nor checked.
 */
#include "game/audio/AudioClipRefsSO.h"

#include <iterator>
#include <string>
#include <utility>

namespace game {

CLEARWAY_REGISTER(AudioClipRefsSO);

namespace {
using ClipField = engine::Ref<engine::AudioClip> AudioClipRefsSO::*;
constexpr std::pair<const char*, ClipField> CLIPS[] = {
    {"buttonPress", &AudioClipRefsSO::buttonPress},
    {"leverPushed", &AudioClipRefsSO::leverPushed},
    {"steeringWheelTurned", &AudioClipRefsSO::steeringWheelTurned},
    {"carDoorClose", &AudioClipRefsSO::carDoorClose},
    {"carEngineStart", &AudioClipRefsSO::carEngineStart},
    {"carHit", &AudioClipRefsSO::carHit},
    {"carLand", &AudioClipRefsSO::carLand},
    {"carBrake", &AudioClipRefsSO::carBrake},
    {"cranePickUp", &AudioClipRefsSO::cranePickUp},
    {"victory", &AudioClipRefsSO::victory},
    {"uiClick", &AudioClipRefsSO::uiClick},
    {"purchase", &AudioClipRefsSO::purchase},
    {"denied", &AudioClipRefsSO::denied},
    {"failSting", &AudioClipRefsSO::failSting},
    {"roadLost", &AudioClipRefsSO::roadLost},
    {"coin", &AudioClipRefsSO::coin},
};
// Breaks the build when the table and CLIP_COUNT differ, so raising the count without adding a row
// cannot go unnoticed.
static_assert(std::size(CLIPS) == AudioClipRefsSO::CLIP_COUNT);
} // namespace

// Stops at the first unset clip in table order, so one error names one field even when several are
// missing.
bool AudioClipRefsSO::OnLoaded(std::string& error) {
    for (auto [name, field] : CLIPS) {
        if (!(this->*field)) {
            error = std::string("the clip \"") + name + "\" is not set; every one of the " +
                    std::to_string(CLIP_COUNT) +
                    " clips needs a sound recipe, e.g. {\"asset\": "
                    "\"audio/Button\"}";
            return false;
        }
    }
    return true;
}

void AudioClipRefsSO::Reflect(engine::TypeBuilder<AudioClipRefsSO>& t) {
    for (auto [name, field] : CLIPS) {
        t.Field(name, field).Required();
    }
}

} // namespace game
