#include "game/player/CarAudio.h"

#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(CarAudio);

void CarAudio::Reflect(engine::TypeBuilder<CarAudio>&) {}

bool CarAudio::OnValidate(std::string& problem) const {
    if (!GetComponent<engine::AudioSource>()) {
        problem = "needs an AudioSource on its own object (the engine sound)";
        return false;
    }
    if (!GetComponentInParent<PlayerPathFollower>()) {
        problem = "needs a PlayerPathFollower on its object or a parent";
        return false;
    }
    return true;
}

void CarAudio::OnCreate() {
    _playerPathFollower.Reset(GetComponentInParent<PlayerPathFollower>());
    _audioSource.Reset(GetComponent<engine::AudioSource>());
}

void CarAudio::OnFirstFrame() {
    PlayerPathFollower* follower = _playerPathFollower.Get();
    if (!follower) {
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
