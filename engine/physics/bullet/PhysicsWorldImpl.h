#pragma once

// The physics world's private parts: the Bullet world, the slots that map colliders, bodies and
// wheels to Bullet objects, the change watch, contacts, events and query helpers. Only the physics
// world's own files include this; Bullet stays out of the public headers.

#include "engine/core/TransformChangeList.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/bullet/DeterministicPairCache.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
/// Bullet's broadphase and shape maths lose all precision (and its tree its integrity) with
/// coordinates or sizes near float's range; nothing in a level comes near this bound.
constexpr float MAX_EXTENT = 1.0e6f;
inline bool WithinWorld(const glm::vec3& v) {
    return Finite(v) && std::abs(v.x) <= MAX_EXTENT && std::abs(v.y) <= MAX_EXTENT &&
           std::abs(v.z) <= MAX_EXTENT;
}
inline bool WithinWorld(float f) {
    return std::isfinite(f) && std::abs(f) <= MAX_EXTENT;
}
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What a Bullet object's user index 2 says it stands for.
constexpr int OWNER_COLLIDER = 0; // a collider with its own object (static, trigger, mesh)
constexpr int OWNER_BODY = 1;     // a Rigidbody (its solid colliders are children of its shape)

// Resting contacts hover around zero separation; counting a little slack keeps a resting body from
// re-entering every few steps.
constexpr btScalar COLLISION_SLOP = 0.01f;
constexpr float MAX_RAY_DISTANCE = 1.0e5f;

inline uint64_t PairKey(int a, int b) {
    int lo = std::min(a, b);
    int hi = std::max(a, b);
    return (uint64_t(uint32_t(lo)) << 32) | uint32_t(hi);
}
inline int KeyLow(uint64_t key) {
    return int(uint32_t(key >> 32));
}
inline int KeyHigh(uint64_t key) {
    return int(uint32_t(key & 0xffffffffu));
}

inline const char* KindName(Collider::ShapeKind kind) {
    switch (kind) {
    case Collider::ShapeKind::Box:
        return "BoxCollider";
    case Collider::ShapeKind::Sphere:
        return "SphereCollider";
    case Collider::ShapeKind::Capsule:
        return "CapsuleCollider";
    case Collider::ShapeKind::Mesh:
        return "MeshCollider";
    }
    return "Collider";
}

inline float MaxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Lets the physics world decide trigger pairs itself. Triggers are static objects that never wake,
// so Bullet's own test (a pair of two sleeping objects is skipped) would miss a trigger touching a
// resting body or a collider moved by code; instead a trigger pair is looked at whenever one side
// moved, and skipped when neither did.
class SkippingDispatcher : public btCollisionDispatcher {
public:
    // -1: Bullet decides; 0: skip; 1: look at the pair.
    using DecideFn = int (*)(void* context, const btCollisionObject*, const btCollisionObject*);
    SkippingDispatcher(btCollisionConfiguration* config, DecideFn decide, void* context)
        : btCollisionDispatcher(config), _decide(decide), _context(context) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        int decided = _decide(_context, a, b);
        if (decided >= 0) {
            return decided == 1 && a->checkCollideWith(b) && b->checkCollideWith(a);
        }
        return btCollisionDispatcher::needsCollision(a, b);
    }

private:
    DecideFn _decide;
    void* _context;
};

/// Heap allocations made through Bullet's allocator since the counting allocator was installed.
uint64_t LibraryAllocations();

} // namespace physics_detail

struct PhysicsWorld::Impl {
    using SkippingDispatcher = physics_detail::SkippingDispatcher;
    using DeterministicPairCache = physics_detail::DeterministicPairCache;

    struct ColliderEntry {
        Collider* collider = nullptr;
        Transform* transform = nullptr; // the collider's
        uint32_t serial = 0;
        bool inUse = false;
        bool watched = false; // its transform is on the change watch (for itself or its body)
        int bodySlot = -1;
        bool trigger = false;
        bool ownObject = false; // its own Bullet object; otherwise a child of its body's shape
        bool kinematic = false; // an own object that follows its transform
        bool inWorld = false;
        bool rejected = false; // out of the world for a non-finite placement
        int layer = 0;
        uint64_t movedStep = 0; // the step before which it was last added or moved
        glm::vec3 scale{1.0f};
        glm::vec3 center{0.0f};
        // Declared in the order they depend on each other, so they are destroyed in reverse.
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btTriangleIndexVertexArray> meshData;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> object;
    };

    struct BodyEntry {
        Rigidbody* rigidbody = nullptr;
        Transform* transform = nullptr;
        uint32_t serial = 0;
        bool inUse = false;
        bool inWorld = false;
        bool rejected = false;
        bool kinematic = false;
        bool compound = false;      // the shape is a compound of the children
        bool pendingQueued = false; // on the list of bodies with queued forces
        uint64_t restingSince = 0;  // the step after which it fell asleep (0 while awake)
        uint64_t syncEpoch = 0;
        int layer = 0;
        std::vector<int> children; // collider slots, in the order of the compound's children
        std::vector<int> wheels;   // wheel slots, in the vehicle's order
        std::unique_ptr<btCompoundShape> compoundShape;
        std::unique_ptr<btSphereShape> placeholder;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btRaycastVehicle> vehicle;
        std::unique_ptr<btVehicleRaycaster> raycaster;
        glm::vec3 preStepVelocity{0.0f};
    };

    struct WheelEntry {
        WheelCollider* wheel = nullptr;
        bool inUse = false;
        int bodySlot = -1;
        int index = -1; // in the vehicle
    };

    // One contact between two colliders found in a step: where its points start in the manifold.
    // Only a pair that begins touching needs its points, so they are copied out then (FillPoints).
    struct ContactRecord {
        uint64_t key = 0;
        int order = 0;
        int a = -1; // the lower slot
        int b = -1;
        const btPersistentManifold* manifold = nullptr;
        int firstPoint = 0;
    };
    // The points of one contact, normals from b towards a.
    struct ContactPoints {
        ContactPoint points[Collision::MAX_CONTACTS];
        int count = 0;
    };

    enum class EventKind { TriggerExit = 0, TriggerEnter = 1, CollisionEnter = 2 };
    struct PendingEvent {
        EventKind kind;
        int a, b;
        uint32_t serialA, serialB;
        int contact; // into _enterPoints for collisions
    };

    // A query's rules for what it may hit, in slots.
    struct QueryRules {
        uint32_t layerMask = ~0u;
        bool hitTriggers = true;
        int excludeBody = -1;
        int excludeCollider = -1;
    };

    // What a watched transform moves: a body (through its own or a child collider's transform) or
    // a collider with its own object.
    struct WatchEntry {
        int slot;
        bool body;
        bool operator==(const WatchEntry&) const = default;
        bool operator<(const WatchEntry& o) const {
            // Bodies first, then colliders, each in slot order: the order a full sync would take.
            return body != o.body ? body : slot < o.slot;
        }
    };
    struct WatchRecord {
        Transform* transform = nullptr;
        std::vector<WatchEntry> entries;
    };

    explicit Impl(PhysicsWorld& owner);
    ~Impl();
    void CreateWorld();
    void DestroyWorld();
    void RemoveAllFromWorld();
    void Recreate();

    int GroupOf(int layer) const { return int(1u << layer); }
    int MaskOf(int layer) const { return int(_owner._matrix.Row(layer).value); }

    std::unique_ptr<btCollisionShape> BuildShape(ColliderEntry& e, std::string& error);
    bool OwnPose(const ColliderEntry& e, btTransform& out) const;
    btTransform ChildPose(const BodyEntry& b, const ColliderEntry& e) const;
    bool OnBodyOrigin(const BodyEntry& b, const ColliderEntry& e) const;
    static bool IsIdentity(const btTransform& t);

    // ---- slots ----

    template <class E> static int Alloc(std::vector<E>& list) {
        for (int i = 0; i < int(list.size()); ++i) {
            if (!list[i].inUse) {
                list[i] = E{};
                list[i].inUse = true;
                return i;
            }
        }
        list.emplace_back();
        list.back().inUse = true;
        return int(list.size()) - 1;
    }

    static Rigidbody* FindBody(const Component& c, const Rigidbody* exclude);
    bool BuildAndAttach(int slot, Rigidbody* rigidbody);
    void Watch(Transform& t, WatchEntry entry);
    void Unwatch(Transform& t, WatchEntry entry);
    void UnwatchCollider(int slot);
    void AddOwnObject(int slot);
    bool Unmoved(const btCollisionObject* obj) const;
    static int DecidePair(void* context, const btCollisionObject* a, const btCollisionObject* b);
    void Detach(int slot);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RefreshCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void RebuildBody(int slot);
    void ApplyGravity(BodyEntry& b);
    void ApplyMass(int slot);

    struct PairFinder;
    void ApplyLayerMatrix(uint32_t changedLayers);
    void Teleport(BodyEntry& b, const btTransform& pose);
    void ApplyPending(BodyEntry& b);

    struct VehicleRaycaster;
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void RebuildVehicle(int slot);
    void ApplyWheel(int slot);
    void SyncChanged(bool beforeStep);
    void SyncBodyWork(int i, bool beforeStep);
    void SyncColliderWork(int i, bool beforeStep);
    void SyncBodyEntry(int i);
    void SyncColliderEntry(int i);
    void ClearSynced();
    bool SyncBody(int slot);
    void RebuildChildShape(int slot);
    void SyncOwnObject(int slot);
    void SyncForQuery();
    void QueuePending(int slot);
    void OptimiseStillTree();
    const std::vector<int>& DynamicSlots();
    void Step(double h);
    static void TickCallback(btDynamicsWorld* world, btScalar);
    int Resolve(const btCollisionObject* obj, int childIndex) const;
    bool TouchingPair(const btCollisionObject* o0, const btCollisionObject* o1, const btManifoldPoint& pt,
                      btScalar slop, int& c0, int& c1) const;
    bool IsTriggerObject(const btCollisionObject* obj) const;
    bool IsCompoundObject(const btCollisionObject* obj) const;
    bool IsDynamicObject(const btCollisionObject* obj) const;
    void CollectContacts();
    void FillPoints(const ContactRecord& record, ContactPoints& out) const;
    void BuildEvents();
    void PushEvent(EventKind kind, uint64_t key, int contact);
    bool StillThere(int slot, uint32_t serial) const;
    ObjectHandle BodyObjectOf(int colliderSlot) const;

    template <class Fn> static void ForEachComponent(GameObject& object, const Collider& other, Fn&& fn) {
        ObjectHandle self = object.Handle();
        ObjectHandle otherHandle = other.Handle();
        for (size_t i = 0; i < object.Components().size(); ++i) {
            if (!self.Alive() || !otherHandle.Alive()) {
                return;
            }
            fn(*object.Components()[i]);
        }
    }

    template <class Fn>
    static void ForEachRecipient(Collider& receiver, ObjectHandle bodyObject, const Collider& other,
                                 Fn&& fn) {
        GameObject* first = &receiver.GetGameObject();
        ForEachComponent(*first, other, fn);
        auto* second = dynamic_cast<GameObject*>(Object::Resolve(bodyObject));
        if (second && second != first) {
            ForEachComponent(*second, other, fn);
        }
    }

    void SendTrigger(Collider& receiver, ObjectHandle bodyObject, Collider& other, bool enter);
    glm::vec3 VelocityOf(int colliderSlot) const;
    void SendCollision(int receiverSlot, int otherSlot, const ContactPoints& record, bool receiverIsA);
    void Deliver();
    bool Accept(const QueryRules& filter, int colliderSlot) const;
    bool AcceptObject(const QueryRules& filter, const btCollisionObject* obj) const;

    struct ClosestRay : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        QueryRules filter;
        btVector3 from, to;
        btVector3 hitPoint, hitNormal;
        int colliderSlot = -1;
        ClosestRay(const Impl* i, const QueryRules& f, const btVector3& a, const btVector3& b)
            : impl(i), filter(f), from(a), to(b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->AcceptObject(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            int slot = impl->Resolve(r.m_collisionObject, child);
            if (slot < 0 || !impl->Accept(filter, slot) || r.m_hitFraction >= m_closestHitFraction) {
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            colliderSlot = slot;
            hitNormal = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hitPoint = from.lerp(to, r.m_hitFraction);
            return r.m_hitFraction;
        }
    };

    struct AllRays;

    static bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from,
                       const btVector3& to, btScalar& fraction, btVector3& normal);

    static bool RaySphere(const btVector3& center, btScalar radius, const btVector3& from,
                          const btVector3& to, btScalar& fraction, btVector3& normal);

    static bool ExactRay(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal, bool& hit);

    struct RayTraversal;
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);

    void FillHit(RaycastHit& hit, int slot, const btVector3& point, const btVector3& normal,
                 float distance) const;

    bool RayArguments(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
                      btVector3& to, glm::vec3& unit, float& length) const;

    struct LeafCollector;
    void Candidates(const btVector3& aabbMin, const btVector3& aabbMax);
    int TriggerContaining(const btVector3& point, const QueryRules& filter);
    QueryRules MakeFilter(LayerMask mask, QueryTriggers triggers) const;
    QueryRules MakeFilter(const QueryFilter& query) const;
    bool MaySeeTriggers(const QueryRules& filter);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 const QueryFilter& query, RaycastHit& hit);

    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   const QueryFilter& query, std::vector<RaycastHit>& hits);
    bool TriggerContainsPoint(int slot, const btVector3& point) const;

    struct OverlapResult;

    bool ShapesOverlap(const btCollisionObjectWrapper& query, const btCollisionShape* shape,
                       const btCollisionObject* owner, const btTransform& pose);

    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   Collider** results, int capacity, LayerMask mask, QueryTriggers triggers);
    uint64_t StateHash() const;

    PhysicsWorld& _owner;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<SkippingDispatcher> _dispatcher;
    uint64_t _stepCount = 1;
    std::unique_ptr<DeterministicPairCache> _pairCache;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<ColliderEntry> _colliders;
    std::vector<BodyEntry> _bodies;
    std::vector<WheelEntry> _wheels;
    uint32_t _nextSerial = 1;

    std::vector<ContactRecord> _contacts;
    std::vector<int> _contactOrder;
    std::vector<uint64_t> _contactKeys;      // the keys _contactOrder was sorted for
    std::vector<ContactPoints> _enterPoints; // of the pairs that began touching this step
    std::vector<uint64_t> _currentTriggers;
    std::vector<uint64_t> _previousTriggers;
    std::vector<uint64_t> _currentCollisions;
    std::vector<uint64_t> _previousCollisions;
    std::vector<PendingEvent> _events;
    std::vector<Transform*> _toClear;
    // Every transform the simulation mirrors is watched; _records[tag] says what it moves.
    TransformChangeList _changes;
    std::vector<WatchRecord> _records;
    std::vector<int> _freeRecords;
    std::vector<WatchEntry> _work;     // this sync's entries, sorted
    std::vector<WatchEntry> _deferred; // layer changes and retries seen by a query, for the step
    std::vector<int> _pendingBodies;   // bodies with queued forces
    uint64_t _syncEpoch = 0;
    // The layers that hold a trigger, so a ray that cannot see one skips the "starts inside" test.
    uint32_t _triggerLayers = ~0u;
    bool _triggerLayersDirty = true;
    std::vector<int> _dynamicSlots;
    bool _dynamicDirty = true;
    int _stillLeaves = 0;
    uint64_t _stillChangedStep = 0;

    std::vector<const btCollisionObject*> _candidates;
    btAlignedObjectArray<const btDbvtNode*> _queryStack;
    btCollisionObject _queryObject;
};

} // namespace engine
