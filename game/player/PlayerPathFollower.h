#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/spline/SplinePath.h"

namespace game {

/// Moves the player's vehicle along its current path: it accelerates to a top speed and slides
/// along the path by distance. Its per-frame step (FollowPath) is run by the player's state machine
/// in the states where the vehicle is on a road.
class PlayerPathFollower : public engine::Component {
public:
    engine::Event<PlayerPathFollower> OnStartFollowing{"OnStartFollowing"};
    engine::Event<PlayerPathFollower> OnStopFollowing{"OnStopFollowing"};
    static inline engine::Event<PlayerPathFollower> OnEngineStart{"OnEngineStart"};
    static inline engine::Event<PlayerPathFollower> OnEngineStop{"OnEngineStop"};

    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;
    float _topSpeed = 5.0f;
    /// How fast full speed is achieved.
    float _acceleration = 3.0f;

    /// The per-frame step: accelerate, advance the distance, place the vehicle on the path.
    void FollowPath();
    /// Starts following; does nothing once the vehicle is stopped for good.
    void EnableFollowing();
    void DisableFollowing();
    /// Stops the vehicle for a brake (an obstacle, a machine's pick-up) that lets it go later with
    /// EnableFollowing. The hold ends when it drives on, loses its path or is stopped for good.
    void HoldAtBrake();
    /// Whether a brake stopped the vehicle and has not let it go (see HoldAtBrake).
    bool IsHeldAtBrake() const { return _heldAtBrake; }
    /// Disables following for the rest of the level (a wreck, a lost road): a brake that lets go
    /// or a ramp that hands a new path later cannot start a lost vehicle again.
    void StopForGood();
    bool IsStoppedForGood() const { return _stoppedForGood; }
    /// Follows `path` from its point closest to where the vehicle is now; speed and state are kept.
    void SetNewPath(engine::SplinePath* path, engine::PathEndMode endOfPathInstruction);
    void RemoveCurrentPath();
    void SetTopSpeed(float speed) { _topSpeed = speed; }
    void SetAcceleration(float acceleration) { _acceleration = acceleration; }

    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTravelled() const { return _distanceTravelled; }
    bool CanFollow() const { return _canFollow; }
    engine::SplinePath* Path() const { return _path.Get(); }

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<PlayerPathFollower>& t);

private:
    void PlaceOnPath();

    float _currentSpeed = 0.0f;
    float _distanceTravelled = 0.0f;
    bool _canFollow = false;
    bool _stoppedForGood = false;
    bool _heldAtBrake = false;
    engine::Subscription _levelStart;
};

} // namespace game
