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
/// The angle a lever value gives between the angles at the lever's two ends, the value clamped to
/// 0..1 so that the part never turns beyond them; each end gives its angle exactly. A NaN value has
/// no place on the lever: false, and `angle` keeps its value.
bool LeverAngle(float value, float startingAngle, float endingAngle, float& angle);
/// Releases a held vehicle: enables following and forgets it.
template <class Manager> void ReleaseHeldVehicle(Manager& manager) {
    if (PlayerPathFollower* follower = manager.GetPlayerPathFollower()) {
        manager.SetPlayerPathFollower(nullptr);
        follower->EnableFollowing();
    }
}

} // namespace game

#include "game/player/PlayerPathFollower.h"
