#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>

namespace engine {

/// The part of a perspective view that a framing must fill, and how tightly.
struct ViewFitSettings {
    /// Vertical field of view in degrees.
    float verticalFieldOfView = 60.0f;
    /// Width over height of the viewport.
    float aspect = 1.0f;
    /// The rectangle of the viewport the points must land in (x, y, width, height in 0..1, origin at
    /// the bottom-left): the part no overlay covers.
    glm::vec4 freeRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// The share of the free rectangle's width and height kept empty at each of its sides.
    float margin = 0.1f;
    /// The least distance along the view from the camera to any point (a lone point, or points in a
    /// line along the view, would otherwise put the camera on them).
    float nearDepth = 0.0f;
};

/// Where a perspective camera turned by `rotation` (looking along its +Z) must stand to see every one
/// of `count` world points inside the free rectangle, as close as it can: the nearest position
/// along its view axis at which all of them fit and lie `nearDepth` in front, centred in each axis
/// that has room to spare. False
/// (and `position` left alone) for no points or settings that leave no view (a free rectangle without
/// area, a field of view out of (0, 180), a margin of half the rectangle or more).
bool FitPointsInView(const glm::vec3* points, size_t count, const glm::quat& rotation,
                     const ViewFitSettings& settings, glm::vec3& position);

} // namespace engine
