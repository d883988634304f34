#pragma once

#include <cmath>
#include <glm/glm.hpp>

namespace engine {

/// A half-line from `origin` along `direction` (kept unit length by the constructor).
struct Ray {
    /// Start point and unit direction.
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    /// From the origin along +Z.
    Ray() = default;
    /// A zero or non-finite direction falls back to +Z so that queries never see NaN.
    Ray(const glm::vec3& origin_, const glm::vec3& direction_) : origin(origin_) {
        float len = glm::length(direction_);
        direction = (len > 1e-20f && std::isfinite(len)) ? direction_ / len : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    /// The point `distance` along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
