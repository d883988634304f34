/*
 * Holds the current state and forwards each tick to it; the states act on the sibling components
 * found at creation.
 */
#include "game/player/PlayerStateManager.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"

namespace game {

void PlayerStateManager::OnCreate() {
    _playerPathFollower = GetComponent<PlayerPathFollower>();
    _playerRaycast = GetComponent<PlayerRaycast>();
}

void PlayerStateManager::OnFirstFrame() {
    SwitchState(GroundedState);
}

void PlayerStateManager::OnTick() {
    if (_currentState) {
        _currentState->UpdateState(*this);
    }
}

void PlayerStateManager::SwitchState(PlayerBaseState& state) {
    // Set before entering, because EnterState may switch again: landing moves on to grounded, and
    // assigning afterwards would put landing back.
    _currentState = &state;
    state.EnterState(*this);
}

void PlayerStateManager::DelayedSwitchState(PlayerBaseState& state, float delay) {
    StartRoutine(SwitchAfter(state, delay));
}

engine::Routine PlayerStateManager::SwitchAfter(PlayerBaseState& state, float delay) {
    co_await engine::Wait{delay};
    // Applies whatever state is current by then. The reference must outlive the wait, as the
    // manager's own state members do.
    SwitchState(state);
}

void PlayerStateManager::Pick(float) {
    SwitchState(ElevatedState);
}

void PlayerStateManager::Drop(float duration) {
    // The vehicle stays in the elevated state until the delay has passed.
    DelayedSwitchState(GroundedState, duration);
}

void PlayerStateManager::Reflect(engine::TypeBuilder<PlayerStateManager>&) {}

CLEARWAY_REGISTER(PlayerStateManager);

} // namespace game
