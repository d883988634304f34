/*
 * Finds the gameplay object behind a collider or collision, and holds the lever and impulse
 * arithmetic that obstacles share. The brake and exit templates call FindFollower first, so a
 * collider without a vehicle leaves the obstacle untouched.
 */
#include "game/obstacles/common/ObstacleUtils.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/IDestroyable.h"
#include "game/player/ISquishable.h"

#include <algorithm>
#include <cmath>

namespace game {

PlayerPathFollower* FindFollower(engine::Collider& collider) {
    return collider.GetGameObject().GetComponentInParent<PlayerPathFollower>();
}

bool IsStandingWhereBraked(PlayerPathFollower& follower) {
    if (follower.CanFollow() || follower.IsStoppedForGood()) {
        return false;
    }
    // A vehicle without a rigidbody does not count as standing, so ForgetOnExit drops it.
    auto* body = follower.GetGameObject().GetComponentInParent<engine::Rigidbody>();
    return body && !body->IsKinematic();
}

void SquishIfPresent(engine::Collider& collider) {
    if (auto* squishable = collider.GetGameObject().GetComponentInChildren<ISquishable>()) {
        squishable->Squish();
    }
}

bool LeverAngle(float value, float startingAngle, float endingAngle, float& angle) {
    if (std::isnan(value)) {
        return false;
    }
    // NaN is rejected before this because it compares false with both bounds and would pass
    // through the clamp.
    float v = std::clamp(value, 0.0f, 1.0f);
    // From 70 to 0, a value of 0.25 gives 0.75 * 70 + 0.25 * 0 = 52.5.
    angle = (1.0f - v) * startingAngle + v * endingAngle;
    return true;
}

IDestroyable* DestroyableHit(const engine::Collision& collision) {
    if (!collision.gameObject) {
        return nullptr;
    }
    return collision.gameObject->GetTransform().Root().GetGameObject().GetComponent<IDestroyable>();
}

void ThrowHazard(engine::Rigidbody& body, const engine::Transform& hazard, float force) {
    body.AddForce(hazard.Up() * force, engine::ForceMode::Impulse);
    body.AddTorque(hazard.Right() * force, engine::ForceMode::Impulse);
}

} // namespace game
