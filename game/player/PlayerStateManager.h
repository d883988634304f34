#pragma once

#include "engine/core/Component.h"
#include "game/machines/IPickable.h"
#include "game/player/PlayerElevatedState.h"
#include "game/player/PlayerGroundedState.h"
#include "game/player/PlayerJumpState.h"
#include "game/player/PlayerLandState.h"

namespace game {

class PlayerPathFollower;
class PlayerRaycast;

/// The vehicle's state machine: on the road, carried, jumping, landing. Its states run the path
/// follower's step only where the vehicle is on a road, and the road check only on flat road.
class PlayerStateManager : public engine::Component, public IPickable {
public:
    PlayerGroundedState GroundedState;
    PlayerElevatedState ElevatedState;
    PlayerJumpState JumpState;
    PlayerLandState LandState;

    /// Makes `state` current and enters it, at once.
    void SwitchState(PlayerBaseState& state);
    /// Switches after `delay` seconds of game time (at least one frame); never cancelled.
    void DelayedSwitchState(PlayerBaseState& state, float delay);
    void Pick(float duration) override;
    void Drop(float duration) override;

    PlayerPathFollower* GetPlayerPathFollower() const { return _playerPathFollower.Get(); }
    PlayerRaycast* GetPlayerRaycast() const { return _playerRaycast.Get(); }
    PlayerBaseState* CurrentState() const { return _currentState; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<PlayerStateManager>& t);

private:
    engine::Routine SwitchAfter(PlayerBaseState& state, float delay);

    PlayerBaseState* _currentState = nullptr;
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Ref<PlayerRaycast> _playerRaycast;
};

} // namespace game
