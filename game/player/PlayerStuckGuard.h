#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Rigidbody;
}

namespace game {

class PlayerPathFollower;
class PlayerRaycast;
class PlayerStateManager;

/// Fails the level (`Stuck`) once the running level's vehicle has stood still for `_stuckSeconds`
/// with nothing that will ever move it again: not following a path, not held by a brake, not
/// carried or jumping. A dynamic vehicle thrown by a moving deck can come to rest on solid road
/// where neither its path nor the road check will ever notice it.
class PlayerStuckGuard : public engine::Component {
public:
    float _stuckSeconds = 3.0f;

    /// How long the vehicle has been stuck so far, in seconds of game time (0 while it is not).
    float StuckFor() const { return _stuckFor; }
    /// Whether, this frame, nothing will move the vehicle again unless it is moving now.
    bool HasNoWayOn() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<PlayerStuckGuard>& t);

private:
    bool IsAtRest() const;
    bool IsWaitingAtBrake(const PlayerPathFollower& follower) const;
    void Fail();

    engine::Ref<PlayerPathFollower> _follower;
    engine::Ref<PlayerStateManager> _states;
    engine::Ref<PlayerRaycast> _raycast;
    engine::Ref<engine::Rigidbody> _body;
    engine::Subscription _levelStart, _levelComplete, _levelFail;
    bool _running = false;
    float _stuckFor = 0.0f;
};

} // namespace game
