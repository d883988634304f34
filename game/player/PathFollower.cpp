/*
 * Drives an object along a spline by distance and completes the level at its end. The level start
 * event lets it go; each tick then raises the speed, adds to the distance and sets the pose from
 * the path. A change to the path's shape moves only the stored distance, and the next step applies
 * it.
 */
#include "game/player/PathFollower.h"

#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"

#include <algorithm>

namespace game {

void PathFollower::OnFirstFrame() {
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _levelStart = gameManager->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { _canFollow = true; });
    }
    // Unlike the player's follower, the object is not put on the path here: the first step does it.
    if (tools::ComponentExtensions::IsNotNull(_path, "SplinePath", &GetTransform())) {
        _pathChanged =
            _path->OnPathChanged.Subscribe([this](engine::SplinePath* path, const engine::EventArgs&) {
                // The old distance may mean another place on the changed path, so it is measured
                // again from where the object stands.
                _distanceTravelled = path->GetClosestDistanceAlongPath(GetTransform().Position());
            });
    }
}

void PathFollower::OnDestroy() {
    _levelStart.Reset();
    _pathChanged.Reset();
}

void PathFollower::OnTick() {
    engine::SplinePath* path = _path.Get();
    if (!_canFollow || _hasReachedEnd || !path) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    if (_currentSpeed < _speed) {
        // The clamp stops the last step overshooting: at speed 4.95, gain 5 and a 0.02 s frame,
        // 5.05 becomes 5.
        _currentSpeed = std::clamp(_currentSpeed + _speedMultiplier * dt, 0.0f, _speed);
    }
    _distanceTravelled += _currentSpeed * dt;
    glm::vec3 position;
    glm::quat rotation;
    path->GetPoseAtDistance(_distanceTravelled, _endOfPathInstruction, position, rotation);
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
    // The distance is never wrapped here, so one full length ends the level whatever the end mode.
    if (_distanceTravelled >= path->Length()) {
        // Set before the level is completed, so later ticks return early and cannot complete it
        // again.
        _hasReachedEnd = true;
        GameManager* gameManager = GameManager::Instance();
        if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
            gameManager->LevelComplete();
        }
    }
}

void PathFollower::Reflect(engine::TypeBuilder<PathFollower>& t) {
    t.Field("_path", &PathFollower::_path).Required();
    t.Field("_endOfPathInstruction", &PathFollower::_endOfPathInstruction);
    t.Field("_speed", &PathFollower::_speed).Range(0, 1000);
    t.Field("_speedMultiplier", &PathFollower::_speedMultiplier).Range(1, 10);
}

CLEARWAY_REGISTER(PathFollower);

} // namespace game
