#pragma once

#include <array>
#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a physical contact.
struct ContactPoint {
    glm::vec3 point{0.0f};   ///< world position, midway between the two surfaces
    glm::vec3 normal{0.0f};  ///< world normal pointing from the other collider towards the receiver
    float separation = 0.0f; ///< negative while the surfaces overlap
};

/// What a component hears in OnCollisionEnter: the collider it touched and how.
struct Collision {
    static constexpr int MAX_CONTACTS = 4;

    Collider* collider = nullptr;     ///< the other collider
    GameObject* gameObject = nullptr; ///< the other collider's object
    Rigidbody* rigidbody = nullptr;   ///< the other collider's rigid body, or null when static
    /// Velocity of the receiver relative to the other body (receiver minus other), taken as the
    /// step that made the contact began.
    glm::vec3 relativeVelocity{0.0f};
    std::array<ContactPoint, MAX_CONTACTS> contacts{};
    int contactCount = 0;
};

} // namespace engine
