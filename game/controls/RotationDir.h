#pragma once

#include "engine/content/EnumRegistrar.h"

#include <glm/glm.hpp>

namespace game {

/// The direction a steering control reports for one drag step.
CLEARWAY_ENUM(RotationDir, None, Left, Right);

/// The way a control turned between two readings of its up axis, seen in the screen plane (x, y):
/// anticlockwise is Left, clockwise Right, no turn None.
inline RotationDir TurnBetween(const glm::vec3& before, const glm::vec3& after) {
    const float c = before.x * after.y - after.x * before.y;
    return c < 0.0f ? RotationDir::Right : c > 0.0f ? RotationDir::Left : RotationDir::None;
}

} // namespace game
