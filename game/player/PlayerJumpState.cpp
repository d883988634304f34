/*
 * Updates only advance the vehicle along its path; leaving out the road check keeps a gap from
 * failing the level.
 */
#include "game/player/PlayerJumpState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void PlayerJumpState::EnterState(PlayerStateManager&) {}

void PlayerJumpState::UpdateState(PlayerStateManager& player) {
    if (auto* follower = player.GetPlayerPathFollower()) {
        follower->FollowPath();
    }
}

} // namespace game
