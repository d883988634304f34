/*
 * Tests whether a world point lies in a box that follows its object's transform.
 */
#include "game/validation/RoadGap.h"

#include <cmath>

namespace game {

bool RoadGap::Contains(const glm::vec3& worldPoint) const {
    glm::vec3 local = GetTransform().InverseTransformPoint(worldPoint) - _center;
    glm::vec3 half = _size * 0.5f;
    // Points exactly on a face count as inside, and a zero size still contains its centre.
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

void RoadGap::Reflect(engine::TypeBuilder<RoadGap>& t) {
    t.Field("_center", &RoadGap::_center);
    t.Field("_size", &RoadGap::_size).Range(0, 1e5);
}

CLEARWAY_REGISTER(RoadGap);

} // namespace game
