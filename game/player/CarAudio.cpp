#include "game/player/CarAudio.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(CarAudio);

void CarAudio::Reflect(engine::TypeBuilder<CarAudio>&) {}

bool CarAudio::OnValidate(std::string& problem) const {
    if (!GetComponent<engine::AudioSource>()) {
        problem = "needs an AudioSource on its own object (the engine sound)";
        return false;
    }
    return true;
}

void CarAudio::OnCreate() {
    _playerPathFollower.Reset(GetComponentInParent<PlayerPathFollower>());
    _audioSource.Reset(GetComponent<engine::AudioSource>());
}

void CarAudio::OnFirstFrame() {
    // A vehicle model is authored on its own and copied under the player vehicle at run time, so
    // the follower is only checked here; a model shown outside a player vehicle stays silent.
    PlayerPathFollower* follower = _playerPathFollower.Get();
    if (!tools::ComponentExtensions::IsNotNull(follower, "PlayerPathFollower", &GetTransform())) {
        return;
    }
    _startFollowing =
        follower->OnStartFollowing.Subscribe([this](PlayerPathFollower*, const engine::EventArgs&) {
            if (engine::AudioSource* source = _audioSource.Get()) {
                source->Play();
            }
        });
    _stopFollowing =
        follower->OnStopFollowing.Subscribe([this](PlayerPathFollower*, const engine::EventArgs&) {
            if (engine::AudioSource* source = _audioSource.Get()) {
                source->Stop();
            }
        });
}

void CarAudio::OnDestroy() {
    _startFollowing.Reset();
    _stopFollowing.Reset();
}

} // namespace game
