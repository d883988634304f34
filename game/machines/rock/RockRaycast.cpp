/*
 * Casts a ray straight down against the road layers and schedules the rock's removal on the first
 * miss. The object lives on through the delay and may be checked again, so _isPathInvalid makes
 * those calls return before a second removal is scheduled.
 */
#include "game/machines/rock/RockRaycast.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace game {

void RockRaycast::CheckPlacementValidity() {
    if (_isPathInvalid) {
        return;
    }
    // Without a cast point the ray starts from the rock's own position.
    glm::vec3 origin = _raycastPoint ? _raycastPoint->Position() : GetTransform().Position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), _rayDistance, _pathLayer, hit)) {
        return;
    }
    engine::Destroy(&GetGameObject(), REMOVAL_DELAY);
    _isPathInvalid = true;
}

void RockRaycast::Reflect(engine::TypeBuilder<RockRaycast>& t) {
    t.Field("_raycastPoint", &RockRaycast::_raycastPoint).Required();
    t.Field("_rayDistance", &RockRaycast::_rayDistance).Range(0, 1000);
    t.Field("_rayColor", &RockRaycast::_rayColor);
    t.Field("_pathLayer", &RockRaycast::_pathLayer);
}

CLEARWAY_REGISTER(RockRaycast);

} // namespace game
