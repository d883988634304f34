/*
 * Entering raises the landing event with the vehicle's position, then switches to the grounded
 * state within the same call.
 */
#include "game/player/PlayerLandState.h"

#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void PlayerLandState::EnterState(PlayerStateManager& player) {
    OnLandEventArgs args;
    args.playerPosition = player.GetTransform().Position();
    OnLand.Raise(this, args);
    // Comes after the event, so handlers still see the landing state as current, and grounded wins
    // over any state they switch to.
    player.SwitchState(player.GroundedState);
}

void PlayerLandState::UpdateState(PlayerStateManager& player) {
    if (auto* follower = player.GetPlayerPathFollower()) {
        follower->FollowPath();
    }
}

void OnLandEventArgs::Reflect(engine::TypeBuilder<OnLandEventArgs>& t) {
    t.Field("playerPosition", &OnLandEventArgs::playerPosition);
}

CLEARWAY_REGISTER(OnLandEventArgs);

} // namespace game
