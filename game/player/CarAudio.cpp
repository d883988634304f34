#include "game/player/CarAudio.h"

#include "engine/audio/AudioSource.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

void CarAudio::OnCreate() {
    _playerPathFollower.Reset(GetGameObject().GetComponentInParent<PlayerPathFollower>());
    _audioSource.Reset(GetGameObject().GetComponent<engine::AudioSource>());
}

void CarAudio::OnFirstFrame() {
    // A model outside a player vehicle (a showcase) stays silent rather than failing.
    PlayerPathFollower* follower = _playerPathFollower.Get();
    if (!tools::ComponentExtensions::IsNotNull(follower, "PlayerPathFollower", &GetTransform())) {
        return;
    }
    _startFollowing = follower->OnStartFollowing.Subscribe([this](PlayerPathFollower*, const engine::EventArgs&) {
        if (engine::AudioSource* source = _audioSource.Get()) {
            source->Play();
        }
    });
    _stopFollowing = follower->OnStopFollowing.Subscribe([this](PlayerPathFollower*, const engine::EventArgs&) {
        if (engine::AudioSource* source = _audioSource.Get()) {
            source->Stop();
        }
    });
}

void CarAudio::OnDestroy() {
    _startFollowing.Reset();
    _stopFollowing.Reset();
}

CLEARWAY_REGISTER(CarAudio);

} // namespace game
