/*
 * Runs the rock's road check on each update while grounded; a rock without the raycast component
 * is left alone.
 */
#include "game/machines/rock/RockGroundedState.h"

#include "game/machines/rock/RockRaycast.h"
#include "game/machines/rock/RockStateManager.h"

namespace game {

void RockGroundedState::EnterState(RockStateManager&) {}

void RockGroundedState::UpdateState(RockStateManager& rock) {
    if (RockRaycast* raycast = rock.GetRockRaycast()) {
        raycast->CheckPlacementValidity();
    }
}

} // namespace game
