#pragma once

#include "engine/event/Event.h"

namespace engine {
class Collider;
struct Collision;
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

class IDestroyable;
class PlayerPathFollower;

/// The vehicle a collider belongs to: a PlayerPathFollower on its object or an ancestor.
PlayerPathFollower* FindFollower(engine::Collider& collider);
/// Calls Squish on the squash reaction on the collider's object or under it (the vehicle model
/// copied under the player vehicle carries it).
void SquishIfPresent(engine::Collider& collider);
/// The angle a lever value gives between the angles at the lever's two ends, the value clamped to
/// 0..1 so that the part never turns beyond them; each end gives its angle exactly. A NaN value has
/// no place on the lever: false, and `angle` keeps its value.
bool LeverAngle(float value, float startingAngle, float endingAngle, float& angle);

/// What a hazard's collision wrecks: the IDestroyable on the root of the object hit, or null. Only
/// the root counts: a vehicle's wheels or body parts are not destroyable on their own.
IDestroyable* DestroyableHit(const engine::Collision& collision);
/// Throws a hazard's body as it hits: an upward impulse along `hazard`'s up axis and a tumble about
/// its right axis, both of `force`.
void ThrowHazard(engine::Rigidbody& body, const engine::Transform& hazard, float force);

/// Releases a held vehicle: forgets it and enables its following. The last step of entering every
/// state that does not block, so the vehicle drives on the moment the state changes.
template <class Manager> void ReleaseHeldVehicle(Manager& manager);

/// A brake trigger's entry reaction. When `collider` belongs to a vehicle and `blocking` holds (the
/// manager is in its blocking state): raise the trigger class's `OnCarBraked` with `trigger` as the
/// sender, stop the vehicle, squash its body when the entering collider carries the reaction, and
/// hand the vehicle to `manager`. Braking happens only at entry: a vehicle already inside when the
/// obstacle starts blocking drives on.
template <class Trigger, class Manager>
void BrakeOnEntry(Trigger& trigger, engine::Collider& collider, Manager* manager, bool blocking);

/// Whether a vehicle that leaves a brake volume is still the one standing where the brake stopped
/// it: not driving, not wrecked, its body still dynamic (a machine lifting it makes it kinematic).
/// Braking stops the vehicle as its front first touches the volume, often a few millimetres deep,
/// and the resting body can settle back by more than that.
bool IsStandingWhereBraked(PlayerPathFollower& follower);

/// A brake trigger's exit reaction: a vehicle leaving the volume is no longer held, whatever the
/// state, unless it is standing where the brake stopped it (see IsStandingWhereBraked): that one
/// is still waiting for the obstacle to let it go.
template <class Manager> void ForgetOnExit(engine::Collider& collider, Manager* manager);

} // namespace game

#include "game/player/PlayerPathFollower.h"

namespace game {

template <class Manager> void ReleaseHeldVehicle(Manager& manager) {
    if (auto* follower = manager.GetPlayerPathFollower()) { // dependent, so the full type is needed only here
        manager.SetPlayerPathFollower(nullptr);
        follower->EnableFollowing();
    }
}

template <class Trigger, class Manager>
void BrakeOnEntry(Trigger& trigger, engine::Collider& collider, Manager* manager, bool blocking) {
    PlayerPathFollower* follower = FindFollower(collider);
    if (!follower || !manager || !blocking) {
        return;
    }
    Trigger::OnCarBraked.Raise(&trigger);
    follower->HoldAtBrake();
    SquishIfPresent(collider);
    manager->SetPlayerPathFollower(follower);
}

template <class Manager> void ForgetOnExit(engine::Collider& collider, Manager* manager) {
    PlayerPathFollower* follower = FindFollower(collider);
    if (follower && manager &&
        !(manager->GetPlayerPathFollower() == follower && IsStandingWhereBraked(*follower))) {
        manager->SetPlayerPathFollower(nullptr);
    }
}

} // namespace game
