#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One live particle, as the renderer reads it. Position and velocity are in the system's
/// simulation space (the object's local space, or the world).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    /// The current colour: the start colour times the colour over lifetime.
    glm::vec4 color{1.0f};
    /// The current size: the start size times the size over lifetime.
    float size = 1.0f;
    /// Seconds since it was emitted.
    float age = 0.0f;
    /// Seconds it lives in total.
    float lifetime = 1.0f;

    /// Seconds left to live.
    float RemainingLifetime() const { return lifetime - age; }
    /// Age / lifetime: 0 when emitted, 1 when it dies.
    float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

} // namespace engine
