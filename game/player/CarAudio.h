#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class PlayerPathFollower;

/// The vehicle's running engine: the audio source on this object plays (its authored clip, usually
/// a loop) while the vehicle follows its path and stops when it stops.
class CarAudio : public engine::Component {
public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<CarAudio>& t);

private:
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Subscription _startFollowing;
    engine::Subscription _stopFollowing;
};

} // namespace game
