/*
 * Moves the vehicle by a single number, its distance along the current path, which is turned into
 * a pose after each step. The first frame snaps it to the path, the level's start enables
 * following, and each FollowPath call then advances it. Following can be switched off and on
 * again, but the stopped-for-good flag is never cleared here and blocks later starts.
 */
#include "game/player/PlayerPathFollower.h"

#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/GameManager.h"

#include <algorithm>

namespace game {

void PlayerPathFollower::OnFirstFrame() {
    if (engine::SplinePath* path = _path.Get()) {
        _distanceTravelled = path->GetClosestDistanceAlongPath(GetTransform().Position());
        PlaceOnPath();
    } else {
        tools::DebugUtils::LogError("No reference of SplinePath found in " +
                                    tools::ComponentExtensions::TextOf(GetTransform()) + "!");
    }
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _levelStart = gameManager->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { EnableFollowing(); });
    }
}

void PlayerPathFollower::OnDestroy() {
    // The handler captures this, so the subscription must not outlive the component.
    _levelStart.Reset();
}

void PlayerPathFollower::FollowPath() {
    if (!_canFollow || !_path) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    if (_currentSpeed < _topSpeed) {
        // The clamp ends acceleration exactly at the top speed: from 4.98 with top speed 5,
        // acceleration 3 and a 0.02 s frame, 5.04 becomes 5.
        _currentSpeed = std::clamp(_currentSpeed + _acceleration * dt, 0.0f, _topSpeed);
    }
    _distanceTravelled += _currentSpeed * dt;
    PlaceOnPath();
}

// Needs a path; both callers test for one first.
void PlayerPathFollower::PlaceOnPath() {
    glm::vec3 position;
    glm::quat rotation;
    _path->GetPoseAtDistance(_distanceTravelled, _endOfPathInstruction, position, rotation);
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
}

void PlayerPathFollower::EnableFollowing() {
    if (_stoppedForGood) {
        return;
    }
    _canFollow = true;
    _heldAtBrake = false;
    OnStartFollowing.Raise(this);
    OnEngineStart.Raise(this);
}

void PlayerPathFollower::DisableFollowing() {
    _canFollow = false;
    // Zeroed so that a later start accelerates from rest.
    _currentSpeed = 0.0f;
    OnStopFollowing.Raise(this);
    OnEngineStop.Raise(this);
}

void PlayerPathFollower::HoldAtBrake() {
    DisableFollowing();
    // Set after the stop events; a vehicle stopped for good never counts as held.
    _heldAtBrake = !_stoppedForGood;
}

void PlayerPathFollower::StopForGood() {
    // Set before the events go out, so a listener that calls EnableFollowing cannot restart the
    // vehicle.
    _stoppedForGood = true;
    _heldAtBrake = false;
    DisableFollowing();
}

void PlayerPathFollower::SetNewPath(engine::SplinePath* path, engine::PathEndMode endOfPathInstruction) {
    _path.Reset(path);
    _endOfPathInstruction = endOfPathInstruction;
    _heldAtBrake = false;
    if (path) {
        // A distance only has meaning on its own path, so it is measured anew; without a path the
        // old value stays.
        _distanceTravelled = path->GetClosestDistanceAlongPath(GetTransform().Position());
    }
}

void PlayerPathFollower::RemoveCurrentPath() {
    _path.Reset();
    _heldAtBrake = false;
    DisableFollowing();
}

void PlayerPathFollower::Reflect(engine::TypeBuilder<PlayerPathFollower>& t) {
    t.Field("_path", &PlayerPathFollower::_path).Required();
    t.Field("_endOfPathInstruction", &PlayerPathFollower::_endOfPathInstruction);
    t.Field("_topSpeed", &PlayerPathFollower::_topSpeed).Range(0, 1000);
    t.Field("_acceleration", &PlayerPathFollower::_acceleration).Range(1, 10);
}

CLEARWAY_REGISTER(PlayerPathFollower);

} // namespace game
