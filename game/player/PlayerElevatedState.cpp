/*
 * Entering this state drops the follower's path, which also zeroes its speed and raises its stop
 * events; the update leaves the vehicle to whatever carries it.
 */
#include "game/player/PlayerElevatedState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void PlayerElevatedState::EnterState(PlayerStateManager& player) {
    if (auto* follower = player.GetPlayerPathFollower()) {
        follower->RemoveCurrentPath();
    }
}

void PlayerElevatedState::UpdateState(PlayerStateManager&) {}

} // namespace game
