#include "game/obstacles/common/ObstacleUtils.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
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
    float v = std::clamp(value, 0.0f, 1.0f);
    angle = (1.0f - v) * startingAngle + v * endingAngle;
    return true;
}

} // namespace game
