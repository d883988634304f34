/*
 * Forwards static queries to the physics world of the current World, looked up through
 * PhysicsWorld::Current() on each call, so callers need no pointer to it. Without one, rays miss
 * and counts are zero.
 */
#include "engine/physics/Physics.h"

namespace engine {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      const QueryFilter& filter, RaycastHit& hit) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // With no world the && stops before the call, so `hit` keeps whatever the caller had in it.
    return world && world->Raycast(origin, direction, maxDistance, filter, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      LayerMask layerMask, RaycastHit& hit, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit) {
    // The mask selects the LayerMask overload, whose `triggers` default, UseGlobal, applies here.
    return Raycast(origin, direction, maxDistance, DefaultRaycastLayers(), hit);
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask layerMask, std::vector<RaycastHit>& hits, QueryTriggers triggers) {
    // Cleared before the lookup, so old hits do not survive when there is no world and 0 is
    // returned.
    hits.clear();
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask, hits, triggers) : 0;
}

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                        Collider** results, int capacity, LayerMask layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->OverlapBox(center, halfExtents, rotation, results, capacity, layerMask, triggers)
                 : 0;
}

} // namespace engine
