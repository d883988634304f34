#pragma once

#include "engine/physics/QueryFilter.h"

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// One hit of a ray query.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The hit collider's rigid body, or null when the collider is static.
    Rigidbody* rigidbody = nullptr;
};

} // namespace engine
