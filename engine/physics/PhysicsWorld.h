#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;

/// The physics simulation of the running world: rigid bodies, colliders, triggers, wheels and
/// queries. It steps once per fixed step, writes dynamic bodies back to their transforms, and then
/// delivers trigger and collision callbacks in a stable order (never from inside the simulation).
/// A scene load (single mode) builds a fresh simulation, so a level plays the same every time.
///
/// Exit callbacks for a collider that is disabled, deactivated or destroyed inside a trigger are
/// delivered at once, from its OnDisable, while both colliders still exist.
///
/// Costs follow what changes: a query after code moved some objects syncs only those, and colliders
/// that are never moved (static ones and triggers) cost nothing per step. Colliders and bodies join
/// when their object is active; an object built inactive, configured, then activated joins once,
/// without rebuilds.
class PhysicsWorld : public Subsystem {
public:
    /// Builds an empty simulation; objects already in World::Current() join it.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of World::Current(), or null.
    static PhysicsWorld* Current();

    /// World gravity, (0, -9.81, 0) by default.
    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    /// Whether queries report trigger colliders when they ask for QueryTriggers::UseGlobal (on by
    /// default).
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    /// Whether colliders on layers a and b collide and trigger each other (all pairs by default).
    /// The matrix is symmetric; a change applies to colliders at once.
    bool GetLayerCollision(int a, int b) const;
    void SetLayerCollision(int a, int b, bool collide);
    /// The whole matrix.
    const LayerCollisionMatrix& LayerCollisions() const { return _matrix; }
    /// Replaces the whole matrix in one go: pairs that are no longer allowed end (triggers hear
    /// their exits at the next step), newly allowed ones are found at the next step.
    void SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix);

    /// The closest hit along a ray of at most `maxDistance` (direction need not be unit length).
    /// Objects whose transforms changed since the last step are synced first.
    /// A ray that starts inside a box, sphere or capsule trigger reports that trigger at distance 0
    /// (normal = -direction); a ray that starts inside a solid collider does not hit it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask layerMask,
                 RaycastHit& hit, QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// The same with a full filter (layers, triggers, and a body or collider to leave out).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 const QueryFilter& filter, RaycastHit& hit);
    /// Every hit along the ray, into `hits` (cleared first), nearest first. Returns the count.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   LayerMask layerMask, std::vector<RaycastHit>& hits,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   const QueryFilter& filter, std::vector<RaycastHit>& hits);
    /// The colliders overlapping a box, into `results` (at most `capacity`; others are dropped).
    /// Returns the number written. Allocates nothing.
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   Collider** results, int capacity, LayerMask layerMask,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// A hash of every body's placement and velocity, bit for bit, to compare runs.
    uint64_t StateHash() const;
    /// Counts for tests and the debug overlay.
    int BodyCount() const;
    int ColliderCount() const;
    /// Heap allocations made by the physics library since the process started (for benchmarks).
    static uint64_t LibraryAllocationCount();

    /// Syncs moved transforms, steps once by `step`, writes dynamic bodies back, delivers callbacks.
    void OnFixedStep(double step) override;
    /// Builds a fresh simulation; colliders of surviving objects join it again in a stable order.
    void OnScenesUnloaded() override;

    /// The layer mask rays use by default: every layer but "Ignore Raycast".
    static LayerMask DefaultRaycastLayers() { return LayerMask{~(1u << 2)}; }

private:
    // The physics components register themselves; games never call these.
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    /// Registration (colliders, bodies and wheels call these from OnEnable / OnDisable).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Rebuilds a registered collider's shape (size, trigger flag or mesh changed).
    void RefreshCollider(Collider& collider);
    /// Bodies.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// Applies a change of the kinematic flag (the body goes out and back in).
    void RefreshBody(Rigidbody& body);
    /// Applies a change of mass or gravity in place.
    void RefreshBodyMass(Rigidbody& body);
    void RefreshBodyGravity(Rigidbody& body);
    /// Forces, impulses or velocities were queued on the body for the next step.
    void QueuePending(Rigidbody& body);
    /// The rigid body a registered collider moves with (null when static or not registered).
    Rigidbody* ColliderBody(const Collider& collider) const;
    /// Wheels.
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    /// Applies a change of motor torque, brake or steering.
    void RefreshWheel(WheelCollider& wheel);
    /// Live state of a registered body (zero when it is not registered).
    glm::vec3 BodyVelocity(const Rigidbody& body) const;
    glm::vec3 BodyAngularVelocity(const Rigidbody& body) const;
    bool BodySleeping(const Rigidbody& body) const;
    void WakeBody(Rigidbody& body);
    bool WheelGrounded(const WheelCollider& wheel) const;
    void WheelPose(const WheelCollider& wheel, glm::vec3& position, glm::quat& rotation) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    bool _queriesHitTriggers = true;
    LayerCollisionMatrix _matrix;
};

} // namespace engine
