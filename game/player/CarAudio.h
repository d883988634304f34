#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class AudioSource;
}

namespace game {

class PlayerPathFollower;

/// Plays the vehicle's engine sound (the AudioSource on this object, with its clip and looping)
/// while the vehicle follows its path.
class CarAudio : public engine::Component {
public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarAudio>& t) {}

private:
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Subscription _startFollowing;
    engine::Subscription _stopFollowing;
};

} // namespace game
