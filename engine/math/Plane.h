#pragma once

#include "engine/math/Ray.h"

#include <cmath>
#include <glm/glm.hpp>

namespace engine {

/// An infinite plane: the points p with dot(normal, p) + distance == 0.
struct Plane {
    /// Unit normal and offset along it.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    /// The ground plane y = 0.
    Plane() = default;
    /// The plane through `point` facing `normal` (normalised; a zero normal falls back to +Y).
    Plane(const glm::vec3& normal_, const glm::vec3& point) {
        float len = glm::length(normal_);
        normal = len > 1e-20f ? normal_ / len : glm::vec3(0.0f, 1.0f, 0.0f);
        distance = -glm::dot(normal, point);
    }
    /// Signed distance from the plane to `point` (positive on the normal's side).
    float GetDistanceToPoint(const glm::vec3& point) const { return glm::dot(normal, point) + distance; }

    /// Intersects a ray with the plane. True when the ray hits it at or in front of its origin;
    /// `enter` then holds the distance along the ray. A ray parallel to the plane gives false with
    /// `enter` 0; a plane behind the ray gives false with `enter` the (negative) distance.
    bool Raycast(const Ray& ray, float& enter) const {
        float denom = glm::dot(normal, ray.direction);
        float num = -GetDistanceToPoint(ray.origin);
        if (std::abs(denom) < 1e-12f) {
            enter = 0.0f;
            return false;
        }
        enter = num / denom;
        return enter >= 0.0f;
    }
};

} // namespace engine
