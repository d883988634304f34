/*
 * The parent follower's start and stop events set a flag, and the tick turns the wheels while that
 * flag is set. The follower is found at creation and subscribed to on the first frame.
 */
#include "game/player/CarWheelRotator.h"

#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

void CarWheelRotator::OnCreate() {
    _playerPathFollower.Reset(GetGameObject().GetComponentInParent<PlayerPathFollower>());
}

void CarWheelRotator::OnFirstFrame() {
    PlayerPathFollower* follower = _playerPathFollower.Get();
    // Without a follower the flag stays false, so the wheels never turn.
    if (tools::ComponentExtensions::IsNotNull(follower, "PlayerPathFollower", &GetTransform())) {
        _startFollowing = follower->OnStartFollowing.Subscribe(
            [this](PlayerPathFollower*, const engine::EventArgs&) { _canRotate = true; });
        _stopFollowing = follower->OnStopFollowing.Subscribe(
            [this](PlayerPathFollower*, const engine::EventArgs&) { _canRotate = false; });
    }
}

void CarWheelRotator::OnTick() {
    if (!_canRotate) {
        return;
    }
    // Constant spin, whatever the vehicle's speed: it reads as driving, which is all it is for.
    const glm::vec3 step = _rotationAxis * (_rotationSpeed * engine::Time::DeltaTime());
    // One step serves all wheels: the default axis and 1500 degrees per second with a 0.02 s frame
    // give (30, 0, 0) degrees. The axis is not normalised, so an axis of length 2 doubles the
    // speed.
    for (const engine::Ref<engine::GameObject>& wheel : _wheels) {
        if (engine::GameObject* w = wheel.Get()) {
            w->GetTransform().Rotate(step);
        }
    }
}

void CarWheelRotator::OnDestroy() {
    // Both handlers write to this object's flag, so they are dropped before it goes away.
    _startFollowing.Reset();
    _stopFollowing.Reset();
}

void CarWheelRotator::Reflect(engine::TypeBuilder<CarWheelRotator>& t) {
    t.Field("_rotationAxis", &CarWheelRotator::_rotationAxis);
    t.Field("_rotationSpeed", &CarWheelRotator::_rotationSpeed).Range(0, 5000);
    t.Field("_wheels", &CarWheelRotator::_wheels);
}

CLEARWAY_REGISTER(CarWheelRotator);

} // namespace game
