#include "engine/physics/PhysicsWorld.h"

#include "engine/core/TransformChangeList.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// ---- allocation counting (benchmarks report the library's heap use per step) ----
std::atomic<uint64_t> g_libraryAllocations{0};
void* CountingAlloc(size_t size) {
    g_libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingFree(void* p) {
    std::free(p);
}
void InstallCountingAllocator() {
    // Both the default and this hook sit on malloc/free, so blocks allocated before the switch free
    // correctly after it.
    static const bool installed = [] {
        btAlignedAllocSetCustom(CountingAlloc, CountingFree);
        return true;
    }();
    (void)installed;
}

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What a Bullet object's user index 2 says it stands for.
constexpr int OWNER_COLLIDER = 0; // a collider with its own object (static, trigger, mesh)
constexpr int OWNER_BODY = 1;     // a Rigidbody (its solid colliders are children of its shape)

// Resting contacts hover around zero separation; counting a little slack keeps a resting body from
// re-entering every few steps.
constexpr btScalar COLLISION_SLOP = 0.01f;
constexpr float MAX_RAY_DISTANCE = 1.0e5f;

uint64_t PairKey(int a, int b) {
    int lo = std::min(a, b);
    int hi = std::max(a, b);
    return (uint64_t(uint32_t(lo)) << 32) | uint32_t(hi);
}
int KeyLow(uint64_t key) {
    return int(uint32_t(key >> 32));
}
int KeyHigh(uint64_t key) {
    return int(uint32_t(key & 0xffffffffu));
}

const char* KindName(Collider::ShapeKind kind) {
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

float MaxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Bullet's pair cache sorts the pairs into a fresh array on every step when deterministic order is
// asked for; this one keeps the array, so a steady step allocates nothing. Same order, same result.
class DeterministicPairCache : public btHashedOverlappingPairCache {
public:
    using btHashedOverlappingPairCache::processAllOverlappingPairs;

    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override {
        if (!info.m_deterministicOverlappingPairs) {
            processAllOverlappingPairs(callback, dispatcher);
            return;
        }
        btBroadphasePairArray& pairs = getOverlappingPairArray();
        // Most steps keep every pair where it was: then last step's order still holds.
        bool same = _order.size() == pairs.size();
        for (int i = 0; same && i < _order.size(); ++i) {
            const PairOrder& o = _order[i];
            const btBroadphasePair& p = pairs[o.index];
            same = (p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1) == o.uid0 &&
                   (p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1) == o.uid1;
        }
        if (!same) {
            _order.resizeNoInitialize(pairs.size());
            for (int i = 0; i < pairs.size(); ++i) {
                const btBroadphasePair& p = pairs[i];
                _order[i] = PairOrder{i, p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1,
                                      p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1};
            }
            _order.quickSort(ByProxies());
        }
        for (int i = 0; i < _order.size();) {
            btBroadphasePair* pair = &pairs[_order[i].index];
            if (callback->processOverlap(*pair)) {
                removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
            } else {
                ++i;
            }
        }
    }

private:
    struct PairOrder {
        int index;
        int uid0;
        int uid1;
    };
    // Bullet's own order: descending by the first proxy, then the second.
    struct ByProxies {
        bool operator()(const PairOrder& a, const PairOrder& b) const {
            return a.uid0 > b.uid0 || (a.uid0 == b.uid0 && a.uid1 > b.uid1);
        }
    };
    btAlignedObjectArray<PairOrder> _order;
};

// A yes/no overlap of two convex shapes: GJK on the cores, then the margins. Much cheaper than the
// contact algorithms, which also work out how deep the shapes interpenetrate.
bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb, bool& decided) {
    btGjkEpaSolver2::sResults result;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) {
        guess = btVector3(1, 0, 0);
    }
    decided = true;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, result)) {
        return result.distance <= a->getMargin() + b->getMargin();
    }
    if (result.status == btGjkEpaSolver2::sResults::Penetrating) {
        return true;
    }
    decided = false;
    return false;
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

} // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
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
        bool compound = false;     // the shape is a compound of the children
        bool pendingQueued = false; // on the list of bodies with queued forces
        uint64_t restingSince = 0; // the step after which it fell asleep (0 while awake)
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

    // One contact between two colliders found in a step.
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

    explicit Impl(PhysicsWorld& owner) : _owner(owner) {
        InstallCountingAllocator();
        CreateWorld();
        _contacts.reserve(256);
        _contactOrder.reserve(256);
        _enterPoints.reserve(64);
        _currentTriggers.reserve(256);
        _previousTriggers.reserve(256);
        _currentCollisions.reserve(256);
        _previousCollisions.reserve(256);
        _events.reserve(256);
        _toClear.reserve(256);
        _candidates.reserve(64);
        _queryStack.reserve(128);
        _work.reserve(256);
        _deferred.reserve(64);
        _pendingBodies.reserve(64);
    }

    ~Impl() {
        for (auto& c : _colliders) {
            if (c.inUse && c.collider) {
                c.collider->_slot = -1;
                c.collider->_physics = nullptr;
            }
        }
        for (auto& b : _bodies) {
            if (b.inUse && b.rigidbody) {
                b.rigidbody->_slot = -1;
                b.rigidbody->_physics = nullptr;
            }
        }
        for (auto& w : _wheels) {
            if (w.inUse && w.wheel) {
                w.wheel->_slot = -1;
                w.wheel->_physics = nullptr;
            }
        }
        RemoveAllFromWorld();
        _colliders.clear();
        _bodies.clear();
        DestroyWorld();
    }

    // ---- the Bullet world ----

    void CreateWorld() {
        _config = std::make_unique<btDefaultCollisionConfiguration>();
        _dispatcher = std::make_unique<SkippingDispatcher>(_config.get(), &Impl::DecidePair, this);
        _pairCache = std::make_unique<DeterministicPairCache>();
        _broadphase = std::make_unique<btDbvtBroadphase>(_pairCache.get());
        _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                           _solver.get(), _config.get());
        _world->setGravity(ToBt(_owner._gravity));
        // Same scene and input → the same simulation, bit for bit.
        _world->getDispatchInfo().m_deterministicOverlappingPairs = true;
        _world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        _world->setInternalTickCallback(&Impl::TickCallback, this, false);
        // Objects moved by code get their bounds updated as they move; the step then only updates
        // the bodies that are awake, so static colliders and triggers cost nothing.
        _world->setForceUpdateAllAabbs(false);
    }

    void DestroyWorld() {
        _world.reset();
        _solver.reset();
        _broadphase.reset();
        _pairCache.reset();
        _dispatcher.reset();
        _config.reset();
    }

    void RemoveAllFromWorld() {
        if (!_world) {
            return;
        }
        for (auto& b : _bodies) {
            if (b.inUse && b.vehicle) {
                _world->removeVehicle(b.vehicle.get());
            }
            if (b.inUse && b.inWorld) {
                _world->removeRigidBody(b.body.get());
                b.inWorld = false;
            }
        }
        for (auto& c : _colliders) {
            if (c.inUse && c.inWorld && c.object) {
                _world->removeRigidBody(c.object.get());
                c.inWorld = false;
            }
        }
    }

    void Recreate() {
        RemoveAllFromWorld();
        for (auto& b : _bodies) {
            b.vehicle.reset();
        }
        DestroyWorld();
        CreateWorld();
        // Survivors go back in slot order, so a reload builds the same world every time.
        for (int i = 0; i < int(_bodies.size()); ++i) {
            if (_bodies[i].inUse) {
                RebuildBody(i);
            }
        }
        for (int i = 0; i < int(_colliders.size()); ++i) {
            auto& c = _colliders[i];
            if (c.inUse && c.ownObject) {
                AddOwnObject(i);
            }
        }
    }

    int GroupOf(int layer) const { return int(1u << layer); }
    int MaskOf(int layer) const { return int(_owner._matrix.Row(layer).value); }

    // ---- shapes ----

    std::unique_ptr<btCollisionShape> BuildShape(ColliderEntry& e, std::string& error) {
        Collider& c = *e.collider;
        glm::vec3 scale = c.GetTransform().LossyScale();
        e.scale = scale;
        e.center = glm::vec3(0.0f);
        if (!Finite(scale)) {
            error = "its world scale is not finite";
            return nullptr;
        }
        switch (c.Kind()) {
        case Collider::ShapeKind::Box: {
            auto& box = static_cast<BoxCollider&>(c);
            glm::vec3 size = box.Size();
            glm::vec3 half = glm::abs(size * scale) * 0.5f;
            // A negative scale mirrors the box; a negative size is a mistake.
            if (!Finite(size) || !Finite(box.Center()) || !(size.x > 0 && size.y > 0 && size.z > 0) ||
                !(half.x > 0 && half.y > 0 && half.z > 0)) {
                error = fmt::format("size ({}, {}, {}) at scale ({}, {}, {}) must be finite and positive",
                                    box.Size().x, box.Size().y, box.Size().z, scale.x, scale.y, scale.z);
                return nullptr;
            }
            e.center = box.Center();
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            if (smallest < 4.0f * shape->getMargin()) {
                shape->setMargin(smallest * 0.25f);
            }
            return shape;
        }
        case Collider::ShapeKind::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(c);
            float r = sphere.Radius() * MaxAbs(scale);
            if (!std::isfinite(r) || !Finite(sphere.Center()) || !(sphere.Radius() > 0) || !(r > 0)) {
                error = fmt::format("radius {} at scale ({}, {}, {}) must be finite and positive",
                                    sphere.Radius(), scale.x, scale.y, scale.z);
                return nullptr;
            }
            e.center = sphere.Center();
            return std::make_unique<btSphereShape>(r);
        }
        case Collider::ShapeKind::Capsule: {
            auto& capsule = static_cast<CapsuleCollider&>(c);
            int axis = capsule.Direction();
            if (axis < 0 || axis > 2) {
                error = fmt::format("direction {} must be 0 (X), 1 (Y) or 2 (Z)", axis);
                return nullptr;
            }
            glm::vec3 s = glm::abs(scale);
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float r = capsule.Radius() * across;
            float h = capsule.Height() * s[axis];
            if (!std::isfinite(r) || !std::isfinite(h) || !Finite(capsule.Center()) ||
                !(capsule.Radius() > 0) || !(r > 0) || !(capsule.Height() >= 0)) {
                error = fmt::format("radius {} and height {} must be finite, the radius positive",
                                    capsule.Radius(), capsule.Height());
                return nullptr;
            }
            e.center = capsule.Center();
            float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0) {
                return std::make_unique<btCapsuleShapeX>(r, cylinder);
            }
            if (axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case Collider::ShapeKind::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(c);
            const auto& vertices = mesh.Vertices();
            const auto& indices = mesh.Indices();
            if (vertices.empty() || indices.empty()) {
                error = "it has no triangles (call SetTriangles)";
                return nullptr;
            }
            if (indices.size() % 3 != 0) {
                error = fmt::format("{} indices is not a whole number of triangles", indices.size());
                return nullptr;
            }
            e.meshVertices.clear();
            e.meshVertices.reserve(vertices.size() * 3);
            for (const glm::vec3& v : vertices) {
                glm::vec3 p = v * scale;
                if (!Finite(p)) {
                    error = "a vertex is not finite";
                    return nullptr;
                }
                e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
            }
            e.meshIndices.clear();
            e.meshIndices.reserve(indices.size());
            for (uint32_t index : indices) {
                if (index >= vertices.size()) {
                    error = fmt::format("index {} is past the {} vertices", index, vertices.size());
                    return nullptr;
                }
                e.meshIndices.push_back(int(index));
            }
            e.meshData = std::make_unique<btTriangleIndexVertexArray>(
                int(e.meshIndices.size() / 3), e.meshIndices.data(), int(3 * sizeof(int)),
                int(vertices.size()), e.meshVertices.data(), int(3 * sizeof(btScalar)));
            return std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true);
        }
        }
        error = "unknown shape";
        return nullptr;
    }

    // World placement of an own object (the collider's centre, the object's rotation).
    bool OwnPose(const ColliderEntry& e, btTransform& out) const {
        const Transform& t = e.collider->GetTransform();
        glm::vec3 p = t.TransformPoint(e.center);
        glm::quat q = t.Rotation();
        if (!Finite(p) || !Finite(q)) {
            return false;
        }
        out = btTransform(ToBt(q), ToBt(p));
        return true;
    }

    // A compound child's placement in its body's frame.
    btTransform ChildPose(const BodyEntry& b, const ColliderEntry& e) const {
        const Transform& bt = b.rigidbody->GetTransform();
        const Transform& ct = e.collider->GetTransform();
        glm::quat inv = glm::inverse(bt.Rotation());
        glm::vec3 p = inv * (ct.TransformPoint(e.center) - bt.Position());
        glm::quat q = glm::normalize(inv * ct.Rotation());
        return btTransform(ToBt(q), ToBt(p));
    }

    // A collider on the body's own object with no centre offset sits on its origin, however the
    // object moves: the common case, answered without working out the child's pose.
    bool OnBodyOrigin(const BodyEntry& b, const ColliderEntry& e) const {
        if (e.transform == b.transform && e.center == glm::vec3(0.0f)) {
            return true;
        }
        return IsIdentity(ChildPose(b, e));
    }

    static bool IsIdentity(const btTransform& t) {
        const btScalar eps = 1e-6f;
        btQuaternion q = t.getRotation();
        return t.getOrigin().length2() < eps * eps && std::fabs(std::fabs(q.w()) - 1) < eps;
    }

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

    // The nearest Rigidbody on the collider's object or an ancestor that is (or is about to be) in the
    // world, skipping `exclude`.
    static Rigidbody* FindBody(const Component& c, const Rigidbody* exclude) {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            for (auto& comp : t->GetGameObject().Components()) {
                auto* body = dynamic_cast<Rigidbody*>(comp.get());
                if (!body || body == exclude) {
                    continue;
                }
                if (body->_slot >= 0 || (body->Enabled() && body->GetGameObject().ActiveInHierarchy())) {
                    return body;
                }
            }
        }
        return nullptr;
    }

    // ---- colliders ----

    bool BuildAndAttach(int slot, Rigidbody* rigidbody) {
        _triggerLayersDirty = true;
        ColliderEntry& e = _colliders[slot];
        Collider& c = *e.collider;
        e.trigger = c.IsTrigger();
        e.layer = c.GetGameObject().Layer();
        e.bodySlot = rigidbody ? rigidbody->_slot : -1;
        bool mesh = c.Kind() == Collider::ShapeKind::Mesh;
        e.ownObject = e.trigger || mesh || e.bodySlot < 0;
        e.kinematic = e.ownObject && (e.trigger || e.bodySlot >= 0);
        std::string error;
        e.shape = BuildShape(e, error);
        if (!e.shape) {
            Log::Error(fmt::format("{} on '{}' left out of the physics world: {}", KindName(c.Kind()),
                                   c.Name(), error));
            return false;
        }
        if (mesh && e.bodySlot >= 0 && !_bodies[e.bodySlot].kinematic) {
            Log::Warning(
                fmt::format("MeshCollider on '{}' is under a dynamic Rigidbody: it follows the body but "
                            "does not move it (mesh colliders are static or kinematic)",
                            c.Name()));
        }
        if (e.ownObject) {
            btTransform pose;
            if (!OwnPose(e, pose)) {
                Log::Error(
                    fmt::format("{} on '{}' left out of the physics world: its placement is not finite",
                                KindName(c.Kind()), c.Name()));
                return false;
            }
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
            e.object = std::make_unique<btRigidBody>(info);
            e.object->setWorldTransform(pose);
            e.object->setInterpolationWorldTransform(pose);
            e.object->setUserIndex(slot);
            e.object->setUserIndex2(OWNER_COLLIDER);
            int flags = e.object->getCollisionFlags();
            if (e.trigger) {
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            }
            // Triggers stay static objects even when code moves them: the dispatcher looks at
            // their pairs whenever one side moved (see DecidePair), so they never need waking.
            bool followsBody = e.kinematic && !e.trigger;
            if (followsBody) {
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            }
            e.object->setCollisionFlags(flags);
            if (followsBody) {
                e.object->setActivationState(DISABLE_DEACTIVATION);
            }
            AddOwnObject(slot);
            Watch(*e.transform, WatchEntry{slot, false});
        } else {
            _bodies[e.bodySlot].children.push_back(slot);
            RebuildBody(e.bodySlot);
            Watch(*e.transform, WatchEntry{e.bodySlot, true});
        }
        e.watched = true;
        return true;
    }

    // ---- the change watch ----

    void Watch(Transform& t, WatchEntry entry) {
        int tag = _changes.Tag(t);
        if (tag < 0) {
            if (!_freeRecords.empty()) {
                tag = _freeRecords.back();
                _freeRecords.pop_back();
            } else {
                tag = int(_records.size());
                _records.emplace_back();
            }
            _records[tag].transform = &t;
            _records[tag].entries.clear();
            _changes.Watch(t, tag);
        }
        _records[tag].entries.push_back(entry);
    }

    void Unwatch(Transform& t, WatchEntry entry) {
        int tag = _changes.Tag(t);
        if (tag < 0) {
            return;
        }
        auto& entries = _records[tag].entries;
        auto it = std::find(entries.begin(), entries.end(), entry);
        if (it != entries.end()) {
            entries.erase(it);
        }
        if (entries.empty()) {
            _changes.Unwatch(t);
            _records[tag].transform = nullptr;
            _freeRecords.push_back(tag);
        }
    }

    void UnwatchCollider(int slot) {
        ColliderEntry& e = _colliders[slot];
        if (!e.watched) {
            return;
        }
        e.watched = false;
        Unwatch(*e.transform, e.ownObject ? WatchEntry{slot, false} : WatchEntry{e.bodySlot, true});
    }

    void AddOwnObject(int slot) {
        ColliderEntry& e = _colliders[slot];
        if (e.inWorld || !e.object) {
            return;
        }
        e.layer = e.collider->GetGameObject().Layer();
        _world->addRigidBody(e.object.get(), GroupOf(e.layer), MaskOf(e.layer));
        e.inWorld = true;
        e.movedStep = _stepCount;
    }

    // A trigger whose surroundings did not move since the narrow phase last looked at them touches
    // them exactly as it did then: the pair keeps its manifold and the narrow phase is skipped (for
    // most triggers that is a box test against the road every step). Triggers and static colliders
    // move only in our sync, before the narrow phase; a dynamic body qualifies once it has slept
    // through a whole step, since its last move came from the integration after a narrow phase.
    bool Unmoved(const btCollisionObject* obj) const {
        if (obj->getUserIndex2() == OWNER_COLLIDER) {
            const ColliderEntry& e = _colliders[obj->getUserIndex()];
            return (e.trigger || !e.kinematic) && e.movedStep < _stepCount;
        }
        const BodyEntry& b = _bodies[obj->getUserIndex()];
        return !b.kinematic && b.restingSince != 0 && b.restingSince + 2 <= _stepCount &&
               obj->getActivationState() == ISLAND_SLEEPING;
    }

    static int DecidePair(void* context, const btCollisionObject* a, const btCollisionObject* b) {
        const Impl& impl = *static_cast<const Impl*>(context);
        if (!impl.IsTriggerObject(a) && !impl.IsTriggerObject(b)) {
            return -1;
        }
        return impl.Unmoved(a) && impl.Unmoved(b) ? 0 : 1;
    }

    // Takes the collider's Bullet parts out, keeping its slot and serial.
    void Detach(int slot) {
        _triggerLayersDirty = true;
        UnwatchCollider(slot);
        ColliderEntry& e = _colliders[slot];
        if (e.ownObject) {
            if (e.inWorld) {
                _world->removeRigidBody(e.object.get());
            }
            e.object.reset();
            e.inWorld = false;
        } else if (e.bodySlot >= 0) {
            auto& children = _bodies[e.bodySlot].children;
            children.erase(std::remove(children.begin(), children.end(), slot), children.end());
            RebuildBody(e.bodySlot);
        }
        e.shape.reset();
        e.meshData.reset();
        e.rejected = false;
    }

    void AddCollider(Collider& c) {
        if (c._slot >= 0 || !c.IsActiveAndEnabled()) {
            return;
        }
        Rigidbody* rigidbody = FindBody(c, nullptr);
        if (rigidbody && rigidbody->_slot < 0) {
            AddBody(*rigidbody);
        }
        int slot = Alloc(_colliders);
        _colliders[slot].collider = &c;
        _colliders[slot].transform = &c.GetTransform();
        _colliders[slot].serial = _nextSerial++;
        c._slot = slot;
        c._physics = &_owner;
        if (!BuildAndAttach(slot, rigidbody)) {
            _colliders[slot] = ColliderEntry{};
            c._slot = -1;
            c._physics = nullptr;
        }
    }

    void RemoveCollider(Collider& c) {
        int slot = c._slot;
        if (slot < 0) {
            return;
        }
        // Pairs this collider was part of end now: triggers hear their exit below.
        std::vector<int> exits;
        auto involves = [slot](uint64_t key) { return KeyLow(key) == slot || KeyHigh(key) == slot; };
        for (uint64_t key : _previousTriggers) {
            if (involves(key)) {
                exits.push_back(KeyLow(key) == slot ? KeyHigh(key) : KeyLow(key));
            }
        }
        std::erase_if(_previousTriggers, involves);
        std::erase_if(_previousCollisions, involves);
        ObjectHandle departingBody = BodyObjectOf(slot);
        Detach(slot);
        _colliders[slot] = ColliderEntry{};
        c._slot = -1;
        c._physics = nullptr;
        for (int other : exits) {
            ColliderEntry& o = _colliders[other];
            if (!o.inUse) {
                continue;
            }
            Collider* otherCollider = o.collider;
            uint32_t otherSerial = o.serial;
            ObjectHandle departing = c.Handle();
            if (!c.GetGameObject().IsDestroyRequested()) {
                SendTrigger(c, departingBody, *otherCollider, false);
            }
            if (!departing.Alive() || !_colliders[other].inUse || _colliders[other].serial != otherSerial) {
                continue;
            }
            if (!otherCollider->GetGameObject().IsDestroyRequested()) {
                SendTrigger(*otherCollider, BodyObjectOf(other), c, false);
            }
        }
    }

    void RefreshCollider(Collider& c) {
        int slot = c._slot;
        if (slot < 0) {
            return;
        }
        Detach(slot);
        Rigidbody* rigidbody = FindBody(c, nullptr);
        if (rigidbody && rigidbody->_slot < 0) {
            AddBody(*rigidbody);
        }
        if (!BuildAndAttach(slot, rigidbody)) {
            // Keep the slot long enough to send the exits, then let go.
            _colliders[slot].ownObject = true;
            RemoveCollider(c);
        }
    }

    // ---- bodies ----

    void AddBody(Rigidbody& rb) {
        if (rb._slot >= 0 || !rb.Enabled() || !rb.GetGameObject().ActiveInHierarchy()) {
            return;
        }
        int slot = Alloc(_bodies);
        BodyEntry& b = _bodies[slot];
        b.rigidbody = &rb;
        b.transform = &rb.GetTransform();
        b.serial = _nextSerial++;
        b.placeholder = std::make_unique<btSphereShape>(0.1f);
        btRigidBody::btRigidBodyConstructionInfo info(rb.Mass(), nullptr, b.placeholder.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(slot);
        b.body->setUserIndex2(OWNER_BODY);
        b.kinematic = rb.IsKinematic();
        rb._slot = slot;
        rb._physics = &_owner;
        Watch(*b.transform, WatchEntry{slot, true});
        if (rb._hasPending) {
            QueuePending(slot);
        }
        // Colliders already in the world below this body now move with it.
        std::vector<Collider*> colliders;
        rb.GetGameObject().GetComponentsInChildren<Collider>(colliders);
        for (Collider* c : colliders) {
            if (c->_slot >= 0 && FindBody(*c, nullptr) == &rb) {
                Detach(c->_slot);
                if (!BuildAndAttach(c->_slot, &rb)) {
                    _colliders[c->_slot].ownObject = true;
                    RemoveCollider(*c);
                }
            }
        }
        RebuildBody(slot);
        std::vector<WheelCollider*> wheels;
        rb.GetGameObject().GetComponentsInChildren<WheelCollider>(wheels);
        for (WheelCollider* w : wheels) {
            if (w->_slot < 0 && w->IsActiveAndEnabled()) {
                AddWheel(*w);
            }
        }
    }

    void RemoveBody(Rigidbody& rb) {
        _dynamicDirty = true;
        int slot = rb._slot;
        if (slot < 0) {
            return;
        }
        BodyEntry& b = _bodies[slot];
        Unwatch(*b.transform, WatchEntry{slot, true});
        if (b.vehicle) {
            _world->removeVehicle(b.vehicle.get());
            b.vehicle.reset();
        }
        for (int w : b.wheels) {
            _wheels[w].wheel->_slot = -1;
            _wheels[w].wheel->_physics = nullptr;
            _wheels[w] = WheelEntry{};
        }
        b.wheels.clear();
        if (b.inWorld) {
            _world->removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        // Its colliders fall to the next body up, or become static.
        std::vector<int> attached;
        for (int i = 0; i < int(_colliders.size()); ++i) {
            if (_colliders[i].inUse && _colliders[i].bodySlot == slot) {
                attached.push_back(i);
            }
        }
        _bodies[slot].children.clear();
        for (int i : attached) {
            UnwatchCollider(i);
            ColliderEntry& e = _colliders[i];
            if (e.ownObject && e.inWorld) {
                _world->removeRigidBody(e.object.get());
            }
            e.object.reset();
            e.inWorld = false;
            e.ownObject = true; // nothing left in the old body to detach from
            e.bodySlot = -1;
            e.shape.reset();
            e.meshData.reset();
        }
        std::unique_ptr<btRigidBody> dead = std::move(_bodies[slot].body);
        _bodies[slot] = BodyEntry{};
        rb._slot = -1;
        rb._physics = nullptr;
        for (int i : attached) {
            Collider* c = _colliders[i].collider;
            if (!_colliders[i].inUse) {
                continue;
            }
            Rigidbody* next = FindBody(*c, &rb);
            if (next && next->_slot < 0) {
                AddBody(*next);
            }
            if (!BuildAndAttach(i, next)) {
                _colliders[i].ownObject = true;
                RemoveCollider(*c);
            }
        }
    }

    // (Re)builds a body's shape, mass and flags from its children and its Rigidbody, and puts it in
    // the world. Removing and re-adding is how Bullet takes a new shape, mode or filter.
    void RebuildBody(int slot) {
        _dynamicDirty = true;
        BodyEntry& b = _bodies[slot];
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        if (b.vehicle) {
            _world->removeVehicle(b.vehicle.get());
            b.vehicle.reset();
        }
        if (b.inWorld) {
            _world->removeRigidBody(&body);
            b.inWorld = false;
        }
        const Transform& t = rb.GetTransform();
        glm::vec3 p = t.Position();
        glm::quat q = t.Rotation();
        if (!Finite(p) || !Finite(q)) {
            if (!b.rejected) {
                Log::Error(fmt::format(
                    "Rigidbody on '{}' left out of the physics world: its placement is not finite",
                    rb.Name()));
            }
            b.rejected = true;
            return;
        }
        b.rejected = false;
        // Shape: the single child itself when it sits on the body's origin, else a compound.
        btCollisionShape* shape = b.placeholder.get();
        b.compound = false;
        b.compoundShape.reset();
        if (b.children.size() == 1 && OnBodyOrigin(b, _colliders[b.children[0]])) {
            shape = _colliders[b.children[0]].shape.get();
        } else if (!b.children.empty()) {
            // No dynamic tree: it would allocate on every ray, and bodies have few children.
            b.compoundShape = std::make_unique<btCompoundShape>(false, int(b.children.size()));
            for (int child : b.children) {
                b.compoundShape->addChildShape(ChildPose(b, _colliders[child]),
                                               _colliders[child].shape.get());
            }
            shape = b.compoundShape.get();
            b.compound = true;
        }
        body.setCollisionShape(shape);

        bool wasKinematic = b.kinematic;
        b.kinematic = rb.IsKinematic();
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.children.empty()) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        if (b.kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            // A kinematic body with mass would be pushed by the solver.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            btVector3 inertia(0, 0, 0);
            shape->calculateLocalInertia(rb.Mass(), inertia);
            body.setMassProps(rb.Mass(), inertia);
            body.updateInertiaTensor();
            if (wasKinematic) {
                // Released from being carried: start at rest, not with the carrier's motion.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            body.forceActivationState(b.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            body.setDeactivationTime(0);
        }
        btTransform pose(ToBt(q), ToBt(p));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.layer = rb.GetGameObject().Layer();
        if (b.children.empty()) {
            _world->addRigidBody(&body, 0, 0);
        } else {
            _world->addRigidBody(&body, GroupOf(b.layer), MaskOf(b.layer));
        }
        ApplyGravity(b);
        b.inWorld = true;
        RebuildVehicle(slot);
    }

    void ApplyGravity(BodyEntry& b) {
        btRigidBody& body = *b.body;
        if (b.rigidbody->UseGravity()) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(b.kinematic ? btVector3(0, 0, 0) : ToBt(_owner._gravity));
        } else {
            // The flag keeps a re-add or a world gravity change from switching it back on.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    // A new mass for a dynamic body in place (a kinematic body keeps no mass in the simulation).
    void ApplyMass(int slot) {
        BodyEntry& b = _bodies[slot];
        if (!b.inWorld || b.kinematic) {
            return;
        }
        btRigidBody& body = *b.body;
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(b.rigidbody->Mass(), inertia);
        body.setMassProps(b.rigidbody->Mass(), inertia);
        body.updateInertiaTensor();
        // setMassProps clears the body's own gravity; put it back.
        ApplyGravity(b);
        body.activate(true);
    }

    // Filters are read when Bullet makes a pair. Instead of taking every object out and back in
    // (each removal walks all pairs), the objects on changed layers get their new filter in place,
    // the pairs it no longer allows are dropped and the overlaps it now allows are paired, once.
    struct PairFinder : btDbvt::ICollide {
        btOverlappingPairCache* cache;
        explicit PairFinder(btOverlappingPairCache* c) : cache(c) {}
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            if (a != b) {
                cache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                                          static_cast<btBroadphaseProxy*>(b->data));
            }
        }
    };

    void ApplyLayerMatrix(uint32_t changedLayers) {
        auto refilter = [&](btCollisionObject* obj, int layer) {
            btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
            if (!proxy || !((changedLayers >> layer) & 1u)) {
                return false;
            }
            proxy->m_collisionFilterMask = MaskOf(layer);
            return true;
        };
        for (BodyEntry& b : _bodies) {
            if (b.inUse && b.inWorld && !b.children.empty() && refilter(b.body.get(), b.layer)) {
                b.body->activate(true); // a resting body looks at its new pairs
            }
        }
        for (ColliderEntry& e : _colliders) {
            if (e.inUse && e.inWorld && e.object && refilter(e.object.get(), e.layer)) {
                e.movedStep = _stepCount; // its trigger pairs are looked at in the next step
            }
        }
        btBroadphasePairArray& pairs = _pairCache->getOverlappingPairArray();
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> dropped;
        for (int i = 0; i < pairs.size(); ++i) {
            if (!_pairCache->needsBroadphaseCollision(pairs[i].m_pProxy0, pairs[i].m_pProxy1)) {
                dropped.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            }
        }
        for (auto& [p0, p1] : dropped) {
            _pairCache->removeOverlappingPair(p0, p1, _dispatcher.get());
        }
        PairFinder finder(_pairCache.get());
        btDbvt* sets = _broadphase->m_sets;
        sets[0].collideTT(sets[0].m_root, sets[0].m_root, finder);
        sets[0].collideTT(sets[0].m_root, sets[1].m_root, finder);
        sets[1].collideTT(sets[1].m_root, sets[1].m_root, finder);
    }

    void Teleport(BodyEntry& b, const btTransform& pose) {
        btRigidBody& body = *b.body;
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        body.activate(true);
        _world->updateSingleAabb(&body);
    }

    void ApplyPending(BodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        if (!rb._hasPending) {
            return;
        }
        if (b.inWorld && !b.kinematic) {
            btRigidBody& body = *b.body;
            body.activate(true);
            if (rb._hasPendingVelocity) {
                body.setLinearVelocity(ToBt(rb._pendingVelocity));
            }
            if (rb._hasPendingAngularVelocity) {
                body.setAngularVelocity(ToBt(rb._pendingAngularVelocity));
            }
            body.applyCentralImpulse(ToBt(rb._pendingImpulse));
            body.applyTorqueImpulse(ToBt(rb._pendingTorqueImpulse));
            body.applyCentralForce(ToBt(rb._pendingForce));
            body.applyTorque(ToBt(rb._pendingTorque));
        }
        rb._pendingImpulse = rb._pendingTorqueImpulse = rb._pendingForce = rb._pendingTorque =
            glm::vec3(0.0f);
        rb._hasPendingVelocity = rb._hasPendingAngularVelocity = rb._hasPending = false;
    }

    // ---- wheels ----

    struct VehicleRaycaster : btVehicleRaycaster {
        Impl* impl;
        int bodySlot;
        VehicleRaycaster(Impl* i, int slot) : impl(i), bodySlot(slot) {}
        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            QueryRules filter;
            filter.layerMask = impl->MaskOf(impl->_bodies[bodySlot].layer);
            filter.hitTriggers = false;
            filter.excludeBody = bodySlot;
            ClosestRay ray(impl, filter, from, to);
            impl->RayTest(from, to, ray);
            if (!ray.hasHit()) {
                return nullptr;
            }
            result.m_hitPointInWorld = ray.hitPoint;
            result.m_hitNormalInWorld = ray.hitNormal.normalized();
            result.m_distFraction = ray.m_closestHitFraction;
            return const_cast<btCollisionObject*>(ray.m_collisionObject);
        }
    };

    void AddWheel(WheelCollider& w) {
        if (w._slot >= 0 || !w.IsActiveAndEnabled()) {
            return;
        }
        Rigidbody* rb = FindBody(w, nullptr);
        if (!rb) {
            Log::Warning(fmt::format(
                "WheelCollider on '{}' has no Rigidbody on itself or above: it does nothing", w.Name()));
            return;
        }
        if (rb->_slot < 0) {
            AddBody(*rb);
            if (w._slot >= 0) {
                return; // the body picked it up
            }
        }
        int slot = Alloc(_wheels);
        _wheels[slot].wheel = &w;
        _wheels[slot].bodySlot = rb->_slot;
        w._slot = slot;
        w._physics = &_owner;
        _bodies[rb->_slot].wheels.push_back(slot);
        RebuildBody(rb->_slot); // the chassis stops sleeping once it has wheels
    }

    void RemoveWheel(WheelCollider& w) {
        int slot = w._slot;
        if (slot < 0) {
            return;
        }
        int bodySlot = _wheels[slot].bodySlot;
        auto& list = _bodies[bodySlot].wheels;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        _wheels[slot] = WheelEntry{};
        w._slot = -1;
        w._physics = nullptr;
        RebuildBody(bodySlot);
    }

    void RebuildVehicle(int slot) {
        BodyEntry& b = _bodies[slot];
        if (b.vehicle) {
            _world->removeVehicle(b.vehicle.get());
            b.vehicle.reset();
        }
        if (b.wheels.empty() || !b.inWorld) {
            return;
        }
        if (!b.raycaster) {
            b.raycaster = std::make_unique<VehicleRaycaster>(this, slot);
        }
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
        b.vehicle->setCoordinateSystem(0, 1, 2); // right X, up Y, forward Z
        const Transform& chassis = b.rigidbody->GetTransform();
        glm::quat inv = glm::inverse(chassis.Rotation());
        for (int w : b.wheels) {
            WheelCollider& wheel = *_wheels[w].wheel;
            glm::vec3 local = inv * (wheel.GetTransform().Position() - chassis.Position());
            // Axle -X: Bullet drives along normal × axle, which is +Z for a flat road.
            btWheelInfo& info = b.vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                    wheel._suspensionDistance, wheel._radius, tuning, true);
            info.m_suspensionStiffness = wheel._suspensionStiffness;
            info.m_wheelsDampingCompression = wheel._dampingCompression;
            info.m_wheelsDampingRelaxation = wheel._dampingRelaxation;
            info.m_frictionSlip = wheel._frictionSlip;
            info.m_rollInfluence = wheel._rollInfluence;
            info.m_maxSuspensionForce = 1.0e7f;
            info.m_maxSuspensionTravelCm = std::max(1.0f, wheel._suspensionDistance * 100.0f);
            _wheels[w].index = b.vehicle->getNumWheels() - 1;
        }
        _world->addVehicle(b.vehicle.get());
        for (int w : b.wheels) {
            ApplyWheel(w);
        }
    }

    void ApplyWheel(int slot) {
        WheelEntry& e = _wheels[slot];
        BodyEntry& b = _bodies[e.bodySlot];
        if (!b.vehicle || e.index < 0) {
            return;
        }
        WheelCollider& w = *e.wheel;
        b.vehicle->applyEngineForce(w._motorTorque / w._radius, e.index);
        b.vehicle->setBrake(w._brakeTorque / w._radius, e.index);
        b.vehicle->setSteeringValue(glm::radians(w._steerAngle), e.index);
        b.body->activate(true);
    }

    // ---- syncing engine transforms into the simulation ----

    // Moves every object whose transform changed since the last sync, found through the change
    // list, in the order a full sweep would take (bodies, then colliders, by slot). With
    // `beforeStep`, also applies layer changes, retries objects refused for a bad placement and
    // applies queued forces.
    void SyncChanged(bool beforeStep) {
        if (_changes.Empty() && (!beforeStep || (_deferred.empty() && _pendingBodies.empty()))) {
            return;
        }
        ++_syncEpoch;
        _toClear.clear();
        _work.clear();
        for (Transform* t : _changes.Changed()) {
            const WatchRecord& record = _records[_changes.Tag(*t)];
            _work.insert(_work.end(), record.entries.begin(), record.entries.end());
        }
        _changes.Clear();
        if (beforeStep) {
            _work.insert(_work.end(), _deferred.begin(), _deferred.end());
            _deferred.clear();
            for (int slot : _pendingBodies) {
                _bodies[slot].pendingQueued = false;
                _work.push_back(WatchEntry{slot, true});
            }
            _pendingBodies.clear();
        }
        if (_work.size() > 1) {
            std::sort(_work.begin(), _work.end());
            _work.erase(std::unique(_work.begin(), _work.end()), _work.end());
        }
        for (const WatchEntry& w : _work) {
            w.body ? SyncBodyWork(w.slot, beforeStep) : SyncColliderWork(w.slot, beforeStep);
        }
        ClearSynced();
    }

    void SyncBodyWork(int i, bool beforeStep) {
        BodyEntry& b = _bodies[i];
        if (!b.inUse) {
            return;
        }
        bool relayer = (b.inWorld || b.rejected) && (b.layer != b.rigidbody->GetGameObject().Layer() || b.rejected);
        if (!beforeStep) {
            // Layer changes and retries wait for the step, where they have always happened.
            if (relayer) {
                _deferred.push_back(WatchEntry{i, true});
            }
            SyncBodyEntry(i);
            return;
        }
        if (relayer) {
            RebuildBody(i);
        }
        SyncBodyEntry(i);
        ApplyPending(_bodies[i]);
    }

    void SyncColliderWork(int i, bool beforeStep) {
        ColliderEntry& e = _colliders[i];
        if (!e.inUse || !e.ownObject) {
            return;
        }
        if (e.inWorld && e.layer != e.collider->GetGameObject().Layer()) {
            _triggerLayersDirty = true;
            if (beforeStep) {
                _world->removeRigidBody(e.object.get());
                e.inWorld = false;
                AddOwnObject(i);
            } else {
                _deferred.push_back(WatchEntry{i, false});
            }
        }
        SyncColliderEntry(i);
    }

    void SyncBodyEntry(int i) {
        BodyEntry& b = _bodies[i];
        if (b.syncEpoch == _syncEpoch) {
            return; // reached through another of its transforms already
        }
        b.syncEpoch = _syncEpoch;
        Transform& t = *b.transform;
        bool childMoved = false;
        for (int child : b.children) {
            Transform& ct = *_colliders[child].transform;
            if (&ct != &t && ct.HasChanged()) {
                childMoved = true;
                _toClear.push_back(&ct);
            }
        }
        if (t.HasChanged() || childMoved) {
            _toClear.push_back(&t);
            if (!SyncBody(i) && _bodies[i].inWorld) {
                RebuildBody(i); // shape or offsets changed
            }
        }
    }

    void SyncColliderEntry(int i) {
        ColliderEntry& e = _colliders[i];
        if (!e.transform->HasChanged() && !e.rejected) {
            return;
        }
        _toClear.push_back(e.transform);
        SyncOwnObject(i);
    }

    // Flags are cleared only once every entry had its look: two colliders may share a transform.
    void ClearSynced() {
        for (Transform* t : _toClear) {
            t->ClearChanged();
        }
    }

    // Follows the body's transform; false when its shape must be rebuilt instead.
    bool SyncBody(int slot) {
        BodyEntry& b = _bodies[slot];
        if (!b.inWorld) {
            return false;
        }
        const Transform& t = b.rigidbody->GetTransform();
        for (int child : b.children) {
            ColliderEntry& c = _colliders[child];
            if (c.collider->GetTransform().LossyScale() != c.scale) {
                for (int other : b.children) {
                    RebuildChildShape(other);
                }
                return false;
            }
        }
        if (b.compound) {
            bool changed = false;
            for (int k = 0; k < int(b.children.size()); ++k) {
                btTransform pose = ChildPose(b, _colliders[b.children[k]]);
                const btTransform& old = b.compoundShape->getChildTransform(k);
                if (!(pose.getOrigin() == old.getOrigin()) || !(pose.getRotation() == old.getRotation())) {
                    b.compoundShape->updateChildTransform(k, pose, false);
                    changed = true;
                }
            }
            if (changed) {
                b.compoundShape->recalculateLocalAabb();
            }
        } else if (b.children.size() == 1 && !OnBodyOrigin(b, _colliders[b.children[0]])) {
            return false; // the single child moved off the origin: it needs a compound now
        }
        glm::vec3 p = t.Position();
        glm::quat q = t.Rotation();
        if (!Finite(p) || !Finite(q)) {
            Log::Error(
                fmt::format("Rigidbody on '{}' left out of the physics world: its placement is not finite",
                            b.rigidbody->Name()));
            _world->removeRigidBody(b.body.get());
            if (b.vehicle) {
                _world->removeVehicle(b.vehicle.get());
                b.vehicle.reset();
            }
            b.inWorld = false;
            b.rejected = true;
            return true;
        }
        btTransform pose(ToBt(q), ToBt(p));
        if (b.kinematic) {
            // The interpolation transform keeps the previous pose, so the step derives the kinematic
            // velocity that pushes dynamic bodies.
            b.body->setWorldTransform(pose);
            _world->updateSingleAabb(b.body.get());
        } else {
            Teleport(b, pose);
        }
        return true;
    }

    void RebuildChildShape(int slot) {
        ColliderEntry& e = _colliders[slot];
        std::string error;
        auto shape = BuildShape(e, error);
        if (shape) {
            e.shape = std::move(shape);
        } else {
            Log::Error(fmt::format("{} on '{}' keeps its previous shape: {}", KindName(e.collider->Kind()),
                                   e.collider->Name(), error));
        }
    }

    void SyncOwnObject(int slot) {
        ColliderEntry& e = _colliders[slot];
        const Transform& t = e.collider->GetTransform();
        if (t.LossyScale() != e.scale) {
            std::string error;
            // The world does not hold the shape while it changes.
            if (e.inWorld) {
                _world->removeRigidBody(e.object.get());
                e.inWorld = false;
            }
            auto shape = BuildShape(e, error);
            if (shape) {
                e.shape = std::move(shape);
                e.object->setCollisionShape(e.shape.get());
            } else {
                Log::Error(fmt::format("{} on '{}' keeps its previous shape: {}",
                                       KindName(e.collider->Kind()), e.collider->Name(), error));
            }
        }
        btTransform pose;
        if (!OwnPose(e, pose)) {
            if (!e.rejected) {
                Log::Error(
                    fmt::format("{} on '{}' left out of the physics world: its placement is not finite",
                                KindName(e.collider->Kind()), e.collider->Name()));
            }
            if (e.inWorld) {
                _world->removeRigidBody(e.object.get());
                e.inWorld = false;
            }
            e.rejected = true;
            return;
        }
        e.rejected = false;
        e.object->setWorldTransform(pose);
        e.movedStep = _stepCount;
        if (!e.kinematic) {
            e.object->setInterpolationWorldTransform(pose);
        }
        if (!e.inWorld) {
            AddOwnObject(slot);
        } else {
            _world->updateSingleAabb(e.object.get());
        }
    }

    void SyncForQuery() {
        if (!_changes.Empty()) {
            SyncChanged(false);
        }
    }

    void QueuePending(int slot) {
        BodyEntry& b = _bodies[slot];
        if (!b.pendingQueued) {
            b.pendingQueued = true;
            _pendingBodies.push_back(slot);
        }
    }

    // ---- the step ----

    // Objects that stop moving drift one by one into the broadphase's tree of still objects, which
    // Bullet then reshapes a few leaves per step by reinserting them; rays through the tree that
    // makes cost more. Once that tree has kept its size for a few steps (a level has settled in), it
    // is rebuilt top-down once and Bullet's reshaping of it stops until objects come or go again.
    void OptimiseStillTree() {
        btDbvt& still = _broadphase->m_sets[1];
        if (still.m_leaves != _stillLeaves) {
            _stillLeaves = still.m_leaves;
            _stillChangedStep = _stepCount;
        } else if (_stillChangedStep != 0 && _stepCount == _stillChangedStep + 8 && _stillLeaves > 1) {
            still.optimizeTopDown();
            _broadphase->m_fixedleft = 0;
        }
    }

    // The slots of dynamic bodies, in slot order (kinematic ones have nothing to write back).
    const std::vector<int>& DynamicSlots() {
        if (_dynamicDirty) {
            _dynamicSlots.clear();
            for (int i = 0; i < int(_bodies.size()); ++i) {
                if (_bodies[i].inUse && !_bodies[i].kinematic) {
                    _dynamicSlots.push_back(i);
                }
            }
            _dynamicDirty = false;
        }
        return _dynamicSlots;
    }

    void Step(double h) {
        SyncChanged(true);
        for (int slot : DynamicSlots()) {
            BodyEntry& b = _bodies[slot];
            if (b.inUse && b.inWorld && !b.kinematic) {
                b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
            }
        }
        _contacts.clear();
        _currentTriggers.clear();
        _world->stepSimulation(btScalar(h), 1, btScalar(h));
        ++_stepCount;
        OptimiseStillTree();
        // Dynamic bodies write their placement back; the cleared flag lets the next sync tell a code
        // move from the simulation's own.
        for (int slot : DynamicSlots()) {
            BodyEntry& b = _bodies[slot];
            if (!b.inUse || !b.inWorld || b.kinematic) {
                continue;
            }
            if (b.body->getActivationState() == ISLAND_SLEEPING) {
                if (b.restingSince == 0) {
                    b.restingSince = _stepCount - 1;
                }
                continue;
            }
            b.restingSince = 0;
            if (!b.body->isActive()) {
                continue;
            }
            const btTransform& pose = b.body->getWorldTransform();
            Transform& t = b.rigidbody->GetTransform();
            t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
            t.ClearChanged();
            for (int child : b.children) {
                _colliders[child].transform->ClearChanged();
            }
        }
        // Triggers riding on dynamic bodies follow them now, so queries after the step see them there.
        SyncChanged(false);
        BuildEvents();
        Deliver();
    }

    static void TickCallback(btDynamicsWorld* world, btScalar) {
        static_cast<Impl*>(world->getWorldUserInfo())->CollectContacts();
    }

    int Resolve(const btCollisionObject* obj, int childIndex) const {
        int slot = obj->getUserIndex();
        if (obj->getUserIndex2() == OWNER_COLLIDER) {
            return slot;
        }
        const BodyEntry& b = _bodies[slot];
        if (b.children.empty()) {
            return -1;
        }
        if (b.compound && childIndex >= 0 && childIndex < int(b.children.size())) {
            return b.children[childIndex];
        }
        return b.children[0];
    }

    bool IsTriggerObject(const btCollisionObject* obj) const {
        return obj->getUserIndex2() == OWNER_COLLIDER && _colliders[obj->getUserIndex()].trigger;
    }
    bool IsCompoundObject(const btCollisionObject* obj) const {
        return obj->getUserIndex2() == OWNER_BODY && _bodies[obj->getUserIndex()].compound;
    }
    bool IsDynamicObject(const btCollisionObject* obj) const {
        return obj->getUserIndex2() == OWNER_BODY && !_bodies[obj->getUserIndex()].kinematic;
    }

    // Called by Bullet after each sub-step: notes which colliders touch, nothing more.
    void CollectContacts() {
        int manifolds = _dispatcher->getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(m);
            int n = manifold->getNumContacts();
            if (n == 0) {
                continue;
            }
            const btCollisionObject* o0 = manifold->getBody0();
            const btCollisionObject* o1 = manifold->getBody1();
            bool triggerPair = IsTriggerObject(o0) || IsTriggerObject(o1);
            if (triggerPair) {
                // Every point names the same pair unless a side is a compound of several colliders.
                bool onePair = !IsCompoundObject(o0) && !IsCompoundObject(o1);
                for (int j = 0; j < n; ++j) {
                    const btManifoldPoint& pt = manifold->getContactPoint(j);
                    if (pt.getDistance() > 0) {
                        continue;
                    }
                    int c0 = Resolve(o0, pt.m_index0);
                    int c1 = Resolve(o1, pt.m_index1);
                    if (c0 >= 0 && c1 >= 0 && c0 != c1) {
                        _currentTriggers.push_back(PairKey(c0, c1));
                        if (onePair) {
                            break;
                        }
                    }
                }
                continue;
            }
            // Collision callbacks need a dynamic body on one side, as a real contact does.
            if (!IsDynamicObject(o0) && !IsDynamicObject(o1)) {
                continue;
            }
            uint64_t runKey = 0;
            bool inRun = false;
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = manifold->getContactPoint(j);
                if (pt.getDistance() > COLLISION_SLOP) {
                    continue;
                }
                int c0 = Resolve(o0, pt.m_index0);
                int c1 = Resolve(o1, pt.m_index1);
                if (c0 < 0 || c1 < 0 || c0 == c1) {
                    continue;
                }
                uint64_t key = PairKey(c0, c1);
                if (!inRun || runKey != key) {
                    ContactRecord& record = _contacts.emplace_back();
                    record.key = key;
                    record.order = int(_contacts.size());
                    record.a = KeyLow(key);
                    record.b = KeyHigh(key);
                    record.manifold = manifold;
                    record.firstPoint = j;
                    runKey = key;
                    inRun = true;
                }
            }
        }
    }

    // The points of a contact's run in its manifold (the consecutive touching points of its pair).
    void FillPoints(const ContactRecord& record, ContactPoints& out) const {
        out.count = 0;
        const btPersistentManifold* manifold = record.manifold;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int j = record.firstPoint; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            if (pt.getDistance() > COLLISION_SLOP) {
                continue;
            }
            int c0 = Resolve(o0, pt.m_index0);
            int c1 = Resolve(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) {
                continue;
            }
            if (PairKey(c0, c1) != record.key) {
                break; // the run ends where another pair's points begin
            }
            if (out.count < Collision::MAX_CONTACTS) {
                ContactPoint& cp = out.points[out.count++];
                cp.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
                // m_normalWorldOnB points from body 1 towards body 0.
                glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
                cp.normal = record.a == c0 ? normal : -normal;
                cp.separation = pt.getDistance();
            }
        }
    }

    void BuildEvents() {
        _events.clear();
        _enterPoints.clear();
        std::sort(_currentTriggers.begin(), _currentTriggers.end());
        _currentTriggers.erase(std::unique(_currentTriggers.begin(), _currentTriggers.end()),
                               _currentTriggers.end());
        // Exits, then enters, each in pair order.
        for (int pass = 0; pass < 2; ++pass) {
            const auto& from = pass == 0 ? _previousTriggers : _currentTriggers;
            const auto& against = pass == 0 ? _currentTriggers : _previousTriggers;
            for (uint64_t key : from) {
                if (!std::binary_search(against.begin(), against.end(), key)) {
                    PushEvent(pass == 0 ? EventKind::TriggerExit : EventKind::TriggerEnter, key, -1);
                }
            }
        }
        _previousTriggers.swap(_currentTriggers);

        // Records are large: sort their numbers, not the records.
        _contactOrder.resize(_contacts.size());
        for (int k = 0; k < int(_contacts.size()); ++k) {
            _contactOrder[k] = k;
        }
        std::sort(_contactOrder.begin(), _contactOrder.end(), [this](int x, int y) {
            const ContactRecord& a = _contacts[x];
            const ContactRecord& b = _contacts[y];
            return a.key != b.key ? a.key < b.key : a.order < b.order;
        });
        _currentCollisions.clear();
        for (int k : _contactOrder) {
            uint64_t key = _contacts[k].key;
            if (!_currentCollisions.empty() && _currentCollisions.back() == key) {
                continue;
            }
            _currentCollisions.push_back(key);
            if (!std::binary_search(_previousCollisions.begin(), _previousCollisions.end(), key)) {
                FillPoints(_contacts[k], _enterPoints.emplace_back());
                PushEvent(EventKind::CollisionEnter, key, int(_enterPoints.size()) - 1);
            }
        }
        _previousCollisions.swap(_currentCollisions);
    }

    void PushEvent(EventKind kind, uint64_t key, int contact) {
        int a = KeyLow(key);
        int b = KeyHigh(key);
        _events.push_back(PendingEvent{kind, a, b, _colliders[a].serial, _colliders[b].serial, contact});
    }

    bool StillThere(int slot, uint32_t serial) const {
        return slot < int(_colliders.size()) && _colliders[slot].inUse && _colliders[slot].serial == serial;
    }

    // A collider's callbacks go to its own object and to its rigid body's object when that is another
    // one (a child collider of a vehicle reports to the vehicle's root too).
    ObjectHandle BodyObjectOf(int colliderSlot) const {
        int body = _colliders[colliderSlot].bodySlot;
        return body >= 0 ? _bodies[body].rigidbody->GetGameObject().Handle() : ObjectHandle{};
    }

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

    // Tells `receiver`'s objects that `other` entered or left.
    void SendTrigger(Collider& receiver, ObjectHandle bodyObject, Collider& other, bool enter) {
        ForEachRecipient(receiver, bodyObject, other,
                         [&](Component& c) { enter ? c.OnTriggerEnter(other) : c.OnTriggerExit(other); });
    }

    glm::vec3 VelocityOf(int colliderSlot) const {
        int body = _colliders[colliderSlot].bodySlot;
        if (body < 0) {
            return glm::vec3(0.0f);
        }
        const BodyEntry& b = _bodies[body];
        return b.kinematic ? ToGlm(b.body->getLinearVelocity()) : b.preStepVelocity;
    }

    void SendCollision(int receiverSlot, int otherSlot, const ContactPoints& record, bool receiverIsA) {
        Collider& receiver = *_colliders[receiverSlot].collider;
        Collider& other = *_colliders[otherSlot].collider;
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.GetGameObject();
        int otherBody = _colliders[otherSlot].bodySlot;
        collision.rigidbody = otherBody >= 0 ? _bodies[otherBody].rigidbody : nullptr;
        collision.relativeVelocity = VelocityOf(receiverSlot) - VelocityOf(otherSlot);
        collision.contactCount = record.count;
        for (int k = 0; k < record.count; ++k) {
            collision.contacts[k] = record.points[k];
            if (!receiverIsA) {
                collision.contacts[k].normal = -collision.contacts[k].normal;
            }
        }
        ForEachRecipient(receiver, BodyObjectOf(receiverSlot), other,
                         [&](Component& c) { c.OnCollisionEnter(collision); });
    }

    void Deliver() {
        // Callbacks may add, remove or move colliders; each event checks that both ends still exist.
        for (size_t k = 0; k < _events.size(); ++k) {
            PendingEvent ev = _events[k];
            auto both = [&] { return StillThere(ev.a, ev.serialA) && StillThere(ev.b, ev.serialB); };
            if (!both()) {
                continue;
            }
            if (ev.kind == EventKind::CollisionEnter) {
                ContactPoints record = _enterPoints[ev.contact];
                SendCollision(ev.a, ev.b, record, true);
                if (both()) {
                    SendCollision(ev.b, ev.a, record, false);
                }
                continue;
            }
            bool enter = ev.kind == EventKind::TriggerEnter;
            // A callback may have ended the pair already (a collider disabled inside it).
            if (enter && !std::binary_search(_previousTriggers.begin(), _previousTriggers.end(),
                                             PairKey(ev.a, ev.b))) {
                continue;
            }
            Collider* a = _colliders[ev.a].collider;
            Collider* b = _colliders[ev.b].collider;
            SendTrigger(*a, BodyObjectOf(ev.a), *b, enter);
            if (both()) {
                SendTrigger(*b, BodyObjectOf(ev.b), *a, enter);
            }
        }
        _events.clear();
    }

    // ---- queries ----

    bool Accept(const QueryRules& filter, int colliderSlot) const {
        const ColliderEntry& e = _colliders[colliderSlot];
        if (!e.inUse) {
            return false;
        }
        if (e.trigger && !filter.hitTriggers) {
            return false;
        }
        if (filter.excludeBody >= 0 && e.bodySlot == filter.excludeBody) {
            return false;
        }
        if (colliderSlot == filter.excludeCollider) {
            return false;
        }
        int layer = e.collider->GetGameObject().Layer();
        return (filter.layerMask >> layer) & 1u;
    }

    bool AcceptObject(const QueryRules& filter, const btCollisionObject* obj) const {
        int slot = obj->getUserIndex();
        if (obj->getUserIndex2() == OWNER_COLLIDER) {
            return Accept(filter, slot);
        }
        return slot != filter.excludeBody && !_bodies[slot].children.empty();
    }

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

    struct AllRays : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        QueryRules filter;
        btVector3 from, to;
        float length;
        std::vector<RaycastHit>* hits;
        AllRays(const Impl* i, const QueryRules& f, const btVector3& a, const btVector3& b, float len,
                std::vector<RaycastHit>* out)
            : impl(i), filter(f), from(a), to(b), length(len), hits(out) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->AcceptObject(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            int slot = impl->Resolve(r.m_collisionObject, child);
            if (slot < 0 || !impl->Accept(filter, slot)) {
                return m_closestHitFraction;
            }
            m_collisionObject = r.m_collisionObject;
            btVector3 normal = normalInWorldSpace
                                   ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RaycastHit hit;
            impl->FillHit(hit, slot, from.lerp(to, r.m_hitFraction), normal, r.m_hitFraction * length);
            hits->push_back(hit);
            return m_closestHitFraction; // keep looking past this hit
        }
    };

    // ---- ray traversal with exact tests for boxes and spheres ----

    // Where a ray from `from` to `to` (t in 0..1) first enters a box or sphere; false when it misses
    // or starts inside (as Bullet's own convex ray test does).
    static bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from,
                       const btVector3& to, btScalar& fraction, btVector3& normal) {
        btVector3 o = pose.invXform(from);
        btVector3 d = pose.invXform(to) - o;
        btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < btScalar(1e-12)) {
                if (std::fabs(o[i]) > half[i]) {
                    return false;
                }
                continue;
            }
            btScalar inv = btScalar(1) / d[i];
            btScalar t1 = (-half[i] - o[i]) * inv;
            btScalar t2 = (half[i] - o[i]) * inv;
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            if (t1 > tNear) {
                tNear = t1;
                axis = i;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar) {
                return false;
            }
        }
        if (axis < 0 || tNear < 0 || tNear > 1) {
            return false;
        }
        btVector3 local(0, 0, 0);
        local[axis] = d[axis] > 0 ? -1 : 1;
        fraction = tNear;
        normal = pose.getBasis() * local;
        return true;
    }

    static bool RaySphere(const btVector3& center, btScalar radius, const btVector3& from,
                          const btVector3& to, btScalar& fraction, btVector3& normal) {
        btVector3 o = from - center;
        btVector3 d = to - from;
        btScalar a = d.dot(d);
        btScalar b = 2 * o.dot(d);
        btScalar c = o.dot(o) - radius * radius;
        if (c < 0 || a <= 0) {
            return false;
        }
        btScalar disc = b * b - 4 * a * c;
        if (disc < 0) {
            return false;
        }
        btScalar t = (-b - std::sqrt(disc)) / (2 * a);
        if (t < 0 || t > 1) {
            return false;
        }
        fraction = t;
        normal = (o + d * t) / radius;
        return true;
    }

    // Tests one shape exactly when it is a box or a sphere; false when Bullet must do it.
    static bool ExactRay(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal, bool& hit) {
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = RayBox(pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, to,
                         fraction, normal);
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = RaySphere(pose.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from, to,
                            fraction, normal);
            return true;
        default:
            return false;
        }
    }

    struct RayTraversal : btBroadphaseRayCallback {
        btVector3 from, to;
        btTransform fromPose, toPose;
        btCollisionWorld::RayResultCallback* result;

        RayTraversal(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback* r)
            : from(a), to(b), result(r) {
            fromPose.setIdentity();
            fromPose.setOrigin(a);
            toPose.setIdentity();
            toPose.setOrigin(b);
            btVector3 dir = (b - a).normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] =
                    dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0;
            }
            m_lambda_max = dir.dot(b - a);
        }

        void Report(const btCollisionObject* obj, int child, btScalar fraction, const btVector3& normal) {
            if (fraction >= result->m_closestHitFraction) {
                return;
            }
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = child;
            btCollisionWorld::LocalRayResult r(obj, &info, normal, fraction);
            result->addSingleResult(r, true);
        }

        bool process(const btBroadphaseProxy* proxy) override {
            if (result->m_closestHitFraction == btScalar(0)) {
                return false;
            }
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!result->needsCollision(const_cast<btCollisionObject*>(obj)->getBroadphaseHandle())) {
                return true;
            }
            const btCollisionShape* shape = obj->getCollisionShape();
            const btTransform& pose = obj->getWorldTransform();
            btScalar fraction;
            btVector3 normal;
            bool hit = false;
            if (ExactRay(shape, pose, from, to, fraction, normal, hit)) {
                if (hit) {
                    Report(obj, -1, fraction, normal);
                }
                return true;
            }
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                auto* compound = static_cast<const btCompoundShape*>(shape);
                bool allExact = true;
                for (int k = 0; k < compound->getNumChildShapes(); ++k) {
                    int type = compound->getChildShape(k)->getShapeType();
                    allExact = allExact && (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE);
                }
                if (allExact) {
                    for (int k = 0; k < compound->getNumChildShapes(); ++k) {
                        btTransform childPose = pose * compound->getChildTransform(k);
                        if (ExactRay(compound->getChildShape(k), childPose, from, to, fraction, normal,
                                     hit) &&
                            hit) {
                            Report(obj, k, fraction, normal);
                        }
                    }
                    return true;
                }
            }
            // Capsules, meshes and mixed compounds: Bullet's own tests.
            btCollisionObjectWrapper wrapper(nullptr, shape, obj, pose, -1, -1);
            btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrapper, *result);
            return true;
        }
    };

    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result) {
        RayTraversal traversal(from, to, &result);
        _broadphase->rayTest(from, to, traversal, btVector3(0, 0, 0), btVector3(0, 0, 0));
    }

    void FillHit(RaycastHit& hit, int slot, const btVector3& point, const btVector3& normal,
                 float distance) const {
        const ColliderEntry& e = _colliders[slot];
        hit.point = ToGlm(point);
        btScalar len = normal.length();
        hit.normal = len > 0 ? ToGlm(normal / len) : glm::vec3(0.0f);
        hit.distance = distance;
        hit.collider = e.collider;
        hit.rigidbody = e.bodySlot >= 0 ? _bodies[e.bodySlot].rigidbody : nullptr;
    }

    bool RayArguments(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
                      btVector3& to, glm::vec3& unit, float& length) const {
        float dirLength = glm::length(direction);
        if (!Finite(origin) || !Finite(direction) || !(dirLength > 1e-12f) || std::isnan(maxDistance) ||
            !(maxDistance > 0)) {
            return false;
        }
        unit = direction / dirLength;
        length = std::min(maxDistance, MAX_RAY_DISTANCE);
        from = ToBt(origin);
        to = ToBt(origin + unit * length);
        return true;
    }

    struct LeafCollector : btDbvt::ICollide {
        std::vector<const btCollisionObject*>* out;
        explicit LeafCollector(std::vector<const btCollisionObject*>* o) : out(o) {}
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    };

    // Broadphase candidates overlapping an AABB, without the allocation btDbvtBroadphase::aabbTest
    // makes on every call.
    void Candidates(const btVector3& aabbMin, const btVector3& aabbMax) {
        _candidates.clear();
        btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        LeafCollector collector(&_candidates);
        for (btDbvt& set : _broadphase->m_sets) {
            if (set.m_root) {
                set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, collector);
            }
        }
        // Traversal order follows the tree's shape; slot order is the same on every run.
        std::sort(_candidates.begin(), _candidates.end(),
                  [](const btCollisionObject* x, const btCollisionObject* y) {
                      return x->getUserIndex2() != y->getUserIndex2()
                                 ? x->getUserIndex2() < y->getUserIndex2()
                                 : x->getUserIndex() < y->getUserIndex();
                  });
    }

    // The trigger (box, sphere or capsule) that contains `point`, lowest slot first, or -1. Bullet's
    // ray test does not report a convex shape the ray starts in.
    int TriggerContaining(const btVector3& point, const QueryRules& filter) {
        // The lowest slot wins, so the answer does not depend on the tree's shape; no list, no sort.
        struct Finder : btDbvt::ICollide {
            Impl* impl;
            const QueryRules* filter;
            btVector3 point;
            int best = -1;
            void Process(const btDbvtNode* leaf) override {
                auto* obj = static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
                if (obj->getUserIndex2() != OWNER_COLLIDER) {
                    return;
                }
                int slot = obj->getUserIndex();
                if ((best >= 0 && slot > best) || !impl->_colliders[slot].trigger || !impl->Accept(*filter, slot)) {
                    return;
                }
                if (impl->TriggerContainsPoint(slot, point)) {
                    best = slot;
                }
            }
        };
        Finder finder;
        finder.impl = this;
        finder.filter = &filter;
        finder.point = point;
        btDbvtVolume volume = btDbvtVolume::FromMM(point, point);
        for (btDbvt& set : _broadphase->m_sets) {
            if (set.m_root) {
                set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, finder);
            }
        }
        return finder.best;
    }

    QueryRules MakeFilter(LayerMask mask, QueryTriggers triggers) const {
        QueryRules filter;
        filter.layerMask = mask.value;
        filter.hitTriggers = triggers == QueryTriggers::Collide ||
                             (triggers == QueryTriggers::UseGlobal && _owner._queriesHitTriggers);
        return filter;
    }

    QueryRules MakeFilter(const QueryFilter& query) const {
        QueryRules filter = MakeFilter(query.layers, query.triggers);
        if (query.ignoreBody && query.ignoreBody->_physics == &_owner) {
            filter.excludeBody = query.ignoreBody->_slot;
        }
        if (query.ignoreCollider && query.ignoreCollider->_physics == &_owner) {
            filter.excludeCollider = query.ignoreCollider->_slot;
        }
        return filter;
    }

    // Whether a query with these rules could see a trigger at all.
    bool MaySeeTriggers(const QueryRules& filter) {
        if (!filter.hitTriggers) {
            return false;
        }
        if (_triggerLayersDirty) {
            _triggerLayers = 0;
            for (const ColliderEntry& e : _colliders) {
                if (e.inUse && e.trigger) {
                    _triggerLayers |= 1u << e.collider->GetGameObject().Layer();
                }
            }
            _triggerLayersDirty = false;
        }
        return (filter.layerMask & _triggerLayers) != 0;
    }

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const QueryFilter& query,
                 RaycastHit& hit) {
        btVector3 from, to;
        glm::vec3 unit;
        float length;
        if (!RayArguments(origin, direction, maxDistance, from, to, unit, length)) {
            return false;
        }
        SyncForQuery();
        QueryRules filter = MakeFilter(query);
        if (MaySeeTriggers(filter)) {
            int inside = TriggerContaining(from, filter);
            if (inside >= 0) {
                FillHit(hit, inside, from, ToBt(-unit), 0.0f);
                return true;
            }
        }
        ClosestRay ray(this, filter, from, to);
        RayTest(from, to, ray);
        if (ray.colliderSlot < 0) {
            return false;
        }
        FillHit(hit, ray.colliderSlot, ray.hitPoint, ray.hitNormal, ray.m_closestHitFraction * length);
        return true;
    }

    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const QueryFilter& query,
                   std::vector<RaycastHit>& hits) {
        hits.clear();
        btVector3 from, to;
        glm::vec3 unit;
        float length;
        if (!RayArguments(origin, direction, maxDistance, from, to, unit, length)) {
            return 0;
        }
        SyncForQuery();
        QueryRules filter = MakeFilter(query);
        if (MaySeeTriggers(filter)) {
            // Every trigger the ray starts in, at distance 0.
            Candidates(from, from);
            for (const btCollisionObject* obj : _candidates) {
                if (obj->getUserIndex2() != OWNER_COLLIDER) {
                    continue;
                }
                int slot = obj->getUserIndex();
                if (_colliders[slot].trigger && Accept(filter, slot) && TriggerContainsPoint(slot, from)) {
                    RaycastHit h;
                    FillHit(h, slot, from, ToBt(-unit), 0.0f);
                    hits.push_back(h);
                }
            }
        }
        AllRays ray(this, filter, from, to, length, &hits);
        RayTest(from, to, ray);
        std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
            return x.distance != y.distance ? x.distance < y.distance : x.collider->_slot < y.collider->_slot;
        });
        return int(hits.size());
    }

    bool TriggerContainsPoint(int slot, const btVector3& point) const {
        const ColliderEntry& e = _colliders[slot];
        btVector3 local = e.object->getWorldTransform().invXform(point);
        const btCollisionShape* shape = e.shape.get();
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return std::fabs(local.x()) <= half.x() && std::fabs(local.y()) <= half.y() &&
                   std::fabs(local.z()) <= half.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() <= static_cast<const btSphereShape*>(shape)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            int axis = capsule->getUpAxis();
            btVector3 onAxis(0, 0, 0);
            onAxis[axis] = btClamped(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
            return (local - onAxis).length() <= capsule->getRadius();
        }
        default:
            return false; // meshes have no inside
        }
    }

    struct OverlapResult : btManifoldResult {
        bool hit = false;
        OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
            : btManifoldResult(a, b) {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= 0) {
                hit = true;
            }
        }
    };

    bool ShapesOverlap(const btCollisionObjectWrapper& query, const btCollisionShape* shape,
                       const btCollisionObject* owner, const btTransform& pose) {
        if (shape->isConvex()) {
            bool decided = false;
            bool overlap = ConvexOverlap(static_cast<const btConvexShape*>(query.getCollisionShape()),
                                         query.getWorldTransform(), static_cast<const btConvexShape*>(shape),
                                         pose, decided);
            if (decided) {
                return overlap;
            }
        }
        btCollisionObjectWrapper other(nullptr, shape, owner, pose, -1, -1);
        btCollisionAlgorithm* algorithm =
            _dispatcher->findAlgorithm(&query, &other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm) {
            return false;
        }
        OverlapResult result(&query, &other);
        algorithm->processCollision(&query, &other, _world->getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        _dispatcher->freeCollisionAlgorithm(algorithm);
        return result.hit;
    }

    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   Collider** results, int capacity, LayerMask mask, QueryTriggers triggers) {
        if (!results || capacity <= 0 || !Finite(center) || !Finite(halfExtents) || !Finite(rotation) ||
            !(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) {
            return 0;
        }
        SyncForQuery();
        QueryRules filter = MakeFilter(mask, triggers);
        btBoxShape box(ToBt(halfExtents));
        float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
        if (smallest < 4.0f * box.getMargin()) {
            box.setMargin(smallest * 0.25f);
        }
        btTransform pose(ToBt(glm::normalize(rotation)), ToBt(center));
        _queryObject.setCollisionShape(&box);
        _queryObject.setWorldTransform(pose);
        btVector3 aabbMin, aabbMax;
        box.getAabb(pose, aabbMin, aabbMax);
        Candidates(aabbMin, aabbMax);
        btCollisionObjectWrapper query(nullptr, &box, &_queryObject, pose, -1, -1);
        int count = 0;
        for (const btCollisionObject* obj : _candidates) {
            if (count == capacity) {
                break;
            }
            if (!AcceptObject(filter, obj)) {
                continue;
            }
            if (obj->getUserIndex2() == OWNER_COLLIDER) {
                int slot = obj->getUserIndex();
                if (ShapesOverlap(query, obj->getCollisionShape(), obj, obj->getWorldTransform())) {
                    results[count++] = _colliders[slot].collider;
                }
                continue;
            }
            const BodyEntry& b = _bodies[obj->getUserIndex()];
            for (int k = 0; k < int(b.children.size()) && count < capacity; ++k) {
                int slot = b.children[k];
                if (!Accept(filter, slot)) {
                    continue;
                }
                btTransform childPose = b.compound
                                            ? obj->getWorldTransform() * b.compoundShape->getChildTransform(k)
                                            : obj->getWorldTransform();
                if (ShapesOverlap(query, _colliders[slot].shape.get(), obj, childPose)) {
                    results[count++] = _colliders[slot].collider;
                }
            }
        }
        _queryObject.setCollisionShape(nullptr);
        return count;
    }

    uint64_t StateHash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, size_t n) {
            auto* p = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < n; ++i) {
                h = (h ^ p[i]) * 1099511628211ull;
            }
        };
        for (const auto& b : _bodies) {
            if (!b.inUse || !b.inWorld) {
                continue;
            }
            const btTransform& t = b.body->getWorldTransform();
            btVector3 o = t.getOrigin();
            btQuaternion q = t.getRotation();
            btVector3 v = b.body->getLinearVelocity();
            btVector3 w = b.body->getAngularVelocity();
            btScalar values[13] = {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w(),
                                   v.x(), v.y(), v.z(), w.x(), w.y(), w.z()};
            mix(values, sizeof values);
        }
        return h;
    }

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

// ---------------------------------------------------------------------------------------------

namespace {
// The last answer of Current(), for the many queries of a frame.
World* g_lastWorld = nullptr;
PhysicsWorld* g_lastPhysics = nullptr;
} // namespace

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>(*this)) {
    // Objects made before the physics world existed join it now.
    if (World* world = World::Current()) {
        world->ForEachObject([this](GameObject& object) {
            if (!object.ActiveInHierarchy()) {
                return;
            }
            for (auto& c : object.Components()) {
                if (!c->Enabled()) {
                    continue;
                }
                if (auto* body = dynamic_cast<Rigidbody*>(c.get())) {
                    AddBody(*body);
                } else if (auto* collider = dynamic_cast<Collider*>(c.get())) {
                    AddCollider(*collider);
                } else if (auto* wheel = dynamic_cast<WheelCollider*>(c.get())) {
                    AddWheel(*wheel);
                }
            }
        });
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (g_lastPhysics == this) {
        g_lastWorld = nullptr;
        g_lastPhysics = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    World* world = World::Current();
    if (world && world == g_lastWorld) {
        return g_lastPhysics;
    }
    PhysicsWorld* physics = world ? world->GetSubsystem<PhysicsWorld>() : nullptr;
    if (physics) {
        g_lastWorld = world;
        g_lastPhysics = physics;
    }
    return physics;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Error("PhysicsWorld: gravity must be finite");
        return;
    }
    _gravity = gravity;
    _impl->_world->setGravity(ToBt(gravity));
    for (auto& b : _impl->_bodies) {
        if (b.inUse && b.inWorld) {
            _impl->ApplyGravity(b);
        }
    }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    return _matrix.Get(a, b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error(fmt::format("SetLayerCollision: layers {} and {} must be within 0..31", a, b));
        return;
    }
    LayerCollisionMatrix matrix = _matrix;
    matrix.Set(a, b, collide);
    SetLayerCollisionMatrix(matrix);
}

void PhysicsWorld::SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    uint32_t changedLayers = 0;
    for (int layer = 0; layer < Layers::COUNT; ++layer) {
        if (matrix.Row(layer) != _matrix.Row(layer)) {
            changedLayers |= 1u << layer;
        }
    }
    _matrix = matrix;
    if (changedLayers != 0) {
        _impl->ApplyLayerMatrix(changedLayers);
    }
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit& hit, QueryTriggers triggers) {
    QueryFilter filter;
    filter.layers = layerMask;
    filter.triggers = triggers;
    return _impl->Raycast(origin, direction, maxDistance, filter, hit);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           const QueryFilter& filter, RaycastHit& hit) {
    return _impl->Raycast(origin, direction, maxDistance, filter, hit);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             LayerMask layerMask, std::vector<RaycastHit>& hits, QueryTriggers triggers) {
    QueryFilter filter;
    filter.layers = layerMask;
    filter.triggers = triggers;
    return _impl->RaycastAll(origin, direction, maxDistance, filter, hits);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    return _impl->RaycastAll(origin, direction, maxDistance, filter, hits);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                             Collider** results, int capacity, LayerMask layerMask, QueryTriggers triggers) {
    return _impl->OverlapBox(center, halfExtents, rotation, results, capacity, layerMask, triggers);
}

uint64_t PhysicsWorld::StateHash() const {
    return _impl->StateHash();
}

int PhysicsWorld::BodyCount() const {
    return int(std::count_if(_impl->_bodies.begin(), _impl->_bodies.end(), [](auto& b) { return b.inUse; }));
}

int PhysicsWorld::ColliderCount() const {
    return int(
        std::count_if(_impl->_colliders.begin(), _impl->_colliders.end(), [](auto& c) { return c.inUse; }));
}

uint64_t PhysicsWorld::LibraryAllocationCount() {
    return g_libraryAllocations.load(std::memory_order_relaxed);
}

void PhysicsWorld::OnFixedStep(double step) {
    _impl->Step(step);
}

void PhysicsWorld::OnScenesUnloaded() {
    _impl->Recreate();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    _impl->AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
    _impl->RemoveCollider(collider);
}
void PhysicsWorld::RefreshCollider(Collider& collider) {
    _impl->RefreshCollider(collider);
}
void PhysicsWorld::AddBody(Rigidbody& body) {
    _impl->AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    _impl->RemoveBody(body);
}

void PhysicsWorld::RefreshBody(Rigidbody& body) {
    if (body._slot >= 0) {
        _impl->RebuildBody(body._slot);
    }
}

void PhysicsWorld::RefreshBodyMass(Rigidbody& body) {
    if (body._slot >= 0) {
        _impl->ApplyMass(body._slot);
    }
}

void PhysicsWorld::RefreshBodyGravity(Rigidbody& body) {
    if (body._slot >= 0 && _impl->_bodies[body._slot].inWorld) {
        _impl->ApplyGravity(_impl->_bodies[body._slot]);
        _impl->_bodies[body._slot].body->activate(true);
    }
}

void PhysicsWorld::QueuePending(Rigidbody& body) {
    if (body._slot >= 0) {
        _impl->QueuePending(body._slot);
    }
}

Rigidbody* PhysicsWorld::ColliderBody(const Collider& collider) const {
    if (collider._slot < 0) {
        return nullptr;
    }
    int body = _impl->_colliders[collider._slot].bodySlot;
    return body >= 0 ? _impl->_bodies[body].rigidbody : nullptr;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    _impl->AddWheel(wheel);
}
void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    _impl->RemoveWheel(wheel);
}

void PhysicsWorld::RefreshWheel(WheelCollider& wheel) {
    if (wheel._slot >= 0) {
        _impl->ApplyWheel(wheel._slot);
    }
}

glm::vec3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    if (body._slot < 0 || !_impl->_bodies[body._slot].inWorld) {
        return glm::vec3(0.0f);
    }
    return ToGlm(_impl->_bodies[body._slot].body->getLinearVelocity());
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
    if (body._slot < 0 || !_impl->_bodies[body._slot].inWorld) {
        return glm::vec3(0.0f);
    }
    return ToGlm(_impl->_bodies[body._slot].body->getAngularVelocity());
}

bool PhysicsWorld::BodySleeping(const Rigidbody& body) const {
    return body._slot >= 0 && _impl->_bodies[body._slot].inWorld &&
           _impl->_bodies[body._slot].body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeBody(Rigidbody& body) {
    if (body._slot >= 0 && _impl->_bodies[body._slot].inWorld && !_impl->_bodies[body._slot].kinematic) {
        _impl->_bodies[body._slot].body->activate(true);
    }
}

bool PhysicsWorld::WheelGrounded(const WheelCollider& wheel) const {
    if (wheel._slot < 0) {
        return false;
    }
    auto& e = _impl->_wheels[wheel._slot];
    auto& b = _impl->_bodies[e.bodySlot];
    return b.vehicle && e.index >= 0 && b.vehicle->getWheelInfo(e.index).m_raycastInfo.m_isInContact;
}

void PhysicsWorld::WheelPose(const WheelCollider& wheel, glm::vec3& position, glm::quat& rotation) const {
    position = wheel.GetTransform().Position();
    rotation = wheel.GetTransform().Rotation();
    if (wheel._slot < 0) {
        return;
    }
    auto& e = _impl->_wheels[wheel._slot];
    auto& b = _impl->_bodies[e.bodySlot];
    if (!b.vehicle || e.index < 0) {
        return;
    }
    const btTransform& t = b.vehicle->getWheelInfo(e.index).m_worldTransform;
    position = ToGlm(t.getOrigin());
    rotation = ToGlm(t.getRotation());
}

} // namespace engine
