/*
 * Updates the current state each tick and changes it when a machine picks up or drops the rock.
 */
#include "game/machines/rock/RockStateManager.h"

#include "game/machines/rock/RockRaycast.h"

namespace game {

void RockStateManager::OnCreate() {
    // Kept for the grounded state, which reaches it through GetRockRaycast.
    _rockRaycast = GetComponent<RockRaycast>();
}

void RockStateManager::OnFirstFrame() {
    SwitchState(GroundedState);
}

void RockStateManager::OnTick() {
    if (RockBaseState* state = CurrentState()) {
        state->UpdateState(*this);
    }
}

void RockStateManager::Pick(float) {
    SwitchState(ElevatedState);
}

void RockStateManager::Drop(float duration) {
    // The elevated state stays current until the delay is over, so the drop itself triggers no
    // road check meanwhile.
    DelayedSwitchState(GroundedState, duration);
}

void RockStateManager::Reflect(engine::TypeBuilder<RockStateManager>&) {}

CLEARWAY_REGISTER(RockStateManager);

} // namespace game
