/*
 * Keeps the vehicle moving along its path during a jump and, on entry, notes the jump in
 * PlayerRaycast for the next road check.
 */
#include "game/player/PlayerJumpState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void PlayerJumpState::EnterState(PlayerStateManager& player) {
    if (auto* raycast = player.GetComponent<PlayerRaycast>()) {
        raycast->NoteJump();
    }
}

void PlayerJumpState::UpdateState(PlayerStateManager& player) {
    if (auto* follower = player.GetPlayerPathFollower()) {
        follower->FollowPath();
    }
}

} // namespace game
