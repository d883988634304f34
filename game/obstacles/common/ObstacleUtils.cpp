#include "game/obstacles/common/ObstacleUtils.h"

#include "engine/physics/Collider.h"
#include "game/player/ISquishable.h"

namespace game {

PlayerPathFollower* FindFollower(engine::Collider& collider) {
    return collider.GetGameObject().GetComponentInParent<PlayerPathFollower>();
}

void SquishIfPresent(engine::Collider& collider) {
    if (auto* squishable = collider.GetGameObject().GetComponent<ISquishable>()) {
        squishable->Squish();
    }
}

} // namespace game
