#pragma once

namespace engine {
class Collider;
}

namespace game {

class PlayerPathFollower;

/// The vehicle a collider belongs to: a PlayerPathFollower on its object or an ancestor.
PlayerPathFollower* FindFollower(engine::Collider& collider);
/// Calls Squish on the collider's own object when it carries the squash reaction.
void SquishIfPresent(engine::Collider& collider);
/// Releases a held vehicle: enables following and forgets it.
template <class Manager> void ReleaseHeldVehicle(Manager& manager) {
    // `auto` keeps the call dependent, so the follower's class may be complete only where used.
    if (auto* follower = manager.GetPlayerPathFollower()) {
        manager.SetPlayerPathFollower(nullptr);
        follower->EnableFollowing();
    }
}

} // namespace game

#include "game/player/PlayerPathFollower.h"
