#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/spline/SplinePath.h"

namespace game {

/// A plain path follower for levels that are only a drive: once the level starts it accelerates
/// to its speed along its path and completes the level when it reaches the path's end (once).
class PathFollower : public engine::Component {
public:
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;
    float _speed = 5.0f;
    /// How fast full speed is achieved (units per second squared).
    float _speedMultiplier = 5.0f;

    void StartFollowing() { _canFollow = true; }
    /// Stops moving; the speed is kept.
    void StopFollowing() { _canFollow = false; }

    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTravelled() const { return _distanceTravelled; }
    bool CanFollow() const { return _canFollow; }
    bool HasReachedEnd() const { return _hasReachedEnd; }

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<PathFollower>& t);

private:
    float _currentSpeed = 0.0f;
    float _distanceTravelled = 0.0f;
    bool _canFollow = false;
    bool _hasReachedEnd = false;
    engine::Subscription _levelStart;
    engine::Subscription _pathChanged;
};

} // namespace game
