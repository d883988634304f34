#pragma once

#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// Queries on the physics world of World::Current(); each returns "nothing" when there is none.
class Physics {
public:
    /// See PhysicsWorld::Raycast.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask layerMask, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// The same with a full filter (layers, triggers, a body or collider left out).
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        const QueryFilter& filter, RaycastHit& hit);
    /// The same against every layer but "Ignore Raycast".
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit);
    /// See PhysicsWorld::RaycastAll.
    static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          LayerMask layerMask, std::vector<RaycastHit>& hits,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// See PhysicsWorld::OverlapBox.
    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                          Collider** results, int capacity, LayerMask layerMask,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// The layer mask rays use by default.
    static LayerMask DefaultRaycastLayers() { return PhysicsWorld::DefaultRaycastLayers(); }
};

} // namespace engine
