/*
 * Each update moves the vehicle first and checks for road second, so the ray starts from this
 * frame's position rather than the last one's.
 */
#include "game/player/PlayerGroundedState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void PlayerGroundedState::EnterState(PlayerStateManager&) {}
void PlayerGroundedState::UpdateState(PlayerStateManager& player) {
    if (auto* follower = player.GetPlayerPathFollower()) {
        follower->FollowPath();
    }
    if (auto* raycast = player.GetPlayerRaycast()) {
        raycast->CheckPlacementValidity();
    }
}

} // namespace game
