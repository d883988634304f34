#pragma once

#include "engine/content/TypeRegistry.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

/// Where new particles start and which way they fly.
enum class ParticleShapeType {
    /// From a disc of `_radius` in the object's XY plane, flying within `_angle` degrees of its +Z.
    Cone = 0,
    /// From inside a ball of `_radius`, flying outwards.
    Sphere = 1,
};

/// Whether particles move with their object (Local) or stay where they were emitted (World).
enum class ParticleSimulationSpace { Local = 0, World = 1 };

/// The emitter's shape.
struct ParticleShape {
    ParticleShapeType _type = ParticleShapeType::Cone;
    float _angle = 25.0f; ///< cone half-angle in degrees (0..90)
    float _radius = 1.0f; ///< disc or ball radius

    static void Reflect(TypeBuilder<ParticleShape>& t);
};

/// A number of particles emitted at once, `_time` seconds into each cycle (0 ≤ time < duration).
struct ParticleBurst {
    float _time = 0.0f;
    int32_t _count = 10;

    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

/// A colour multiplier over each particle's life, from `_start` at birth to `_end` at death.
struct ParticleColorOverLifetime {
    glm::vec4 _start{1.0f};
    glm::vec4 _end{1.0f};

    static void Reflect(TypeBuilder<ParticleColorOverLifetime>& t);
};

/// A size multiplier over each particle's life, from `_start` at birth to `_end` at death.
struct ParticleSizeOverLifetime {
    float _start = 1.0f;
    float _end = 1.0f;

    static void Reflect(TypeBuilder<ParticleSizeOverLifetime>& t);
};

} // namespace engine
