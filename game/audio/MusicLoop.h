#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// The background music of a scene: the looping audio source on this object (on the music bus)
/// names the theme and its volume; on the first frame, after the player's stored switches are
/// applied (so music switched off stays silent from its first sample), the audio system is asked
/// to play it. The source itself never plays: the audio system keeps the theme going across scene
/// loads and retries, and cross-fades when a scene names another.
class MusicLoop : public engine::Component {
public:
    void OnCreate() override;
    void OnFirstFrame() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<MusicLoop>& t);
};

} // namespace game
