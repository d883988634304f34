// Rays and box overlaps.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

namespace {

// A yes/no overlap of two convex shapes: GJK on the cores, then the margins. Much cheaper than the
// contact algorithms, which also work out how deep the shapes interpenetrate.
bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb, bool& decided) {
    // GJK measures the distance between the shapes without their margins, so the margins are added
    // back by hand. Two spheres of radius 1 and 2 with centres 2.5 apart have point cores at
    // distance 2.5, and 2.5 <= 1 + 2 means overlap.
    btGjkEpaSolver2::sResults result;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // The guess is GJK's starting direction, so coinciding origins need some non-zero vector in
    // its place.
    if (guess.fuzzyZero()) {
        guess = btVector3(1, 0, 0);
    }
    decided = true;
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, result)) {
        return result.distance <= a->getMargin() + b->getMargin();
    }
    // Distance also returns false when the cores themselves interpenetrate, which is a definite
    // yes. Any other failure leaves `decided` false, and the caller must then ignore the returned
    // value and use another test.
    if (result.status == btGjkEpaSolver2::sResults::Penetrating) {
        return true;
    }
    decided = false;
    return false;
}

} // namespace

// ---- queries ----

bool PhysicsWorld::Impl::Accept(const QueryRules& filter, int colliderSlot) const {
    // The slot must be a valid index into _colliders; a free entry is rejected before its collider
    // pointer is touched.
    const ColliderEntry& e = _colliders[colliderSlot];
    if (!e.inUse) {
        return false;
    }
    if (e.trigger && !filter.hitTriggers) {
        return false;
    }
    // The sign check matters because a collider without a body has a negative bodySlot too:
    // comparing two negative values could otherwise exclude such colliders when no body is to be
    // ignored.
    if (filter.excludeBody >= 0 && e.bodySlot == filter.excludeBody) {
        return false;
    }
    if (colliderSlot == filter.excludeCollider) {
        return false;
    }
    // The layer picks one bit of the mask: with mask 4 (binary 100), layer 2 gives 1 and passes,
    // layer 1 gives 0 and is rejected.
    int layer = e.collider->GetGameObject().Layer();
    return (filter.layerMask >> layer) & 1u;
}

// A coarse filter on whole Bullet objects. User index 2 tells whether the user index is a slot in
// _colliders or in _bodies, so it has to be checked before the slot is used.
bool PhysicsWorld::Impl::AcceptObject(const QueryRules& filter, const btCollisionObject* obj) const {
    int slot = obj->getUserIndex();
    if (obj->getUserIndex2() == OWNER_COLLIDER) {
        return Accept(filter, slot);
    }
    // Passing here says nothing about a body's single colliders, whose triggers and layers can
    // differ. Callers still run Accept on each child they resolve.
    return slot != filter.excludeBody && !_bodies[slot].children.empty();
}

// Gathers every accepted hit of a ray rather than the nearest. It appends to a vector owned by the
// caller and does not sort it.
struct PhysicsWorld::Impl::AllRays : btCollisionWorld::RayResultCallback {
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
        // One body object can carry several colliders, so the child index is needed to find which
        // one was struck. That collider is then filtered by itself, since needsCollision judged
        // the object as a whole.
        int slot = impl->Resolve(r.m_collisionObject, child);
        if (slot < 0 || !impl->Accept(filter, slot)) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        // A local normal is turned by the object's rotation alone; translation has no meaning for
        // a direction.
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        // The fraction runs from 0 at `from` to 1 at `to`, so a fraction of 0.25 on a ray of
        // length 40 is a distance of 10.
        impl->FillHit(hit, slot, from.lerp(to, r.m_hitFraction), normal, r.m_hitFraction * length);
        hits->push_back(hit);
        // Leaving the limit unchanged is what lets RayTraversal::Report pass on later hits that
        // lie farther away.
        return m_closestHitFraction; // keep looking past this hit
    }
};

// ---- ray traversal with exact tests for boxes and spheres ----

// Where a ray from `from` to `to` (t in 0..1) first enters a box or sphere; false when it misses
// or starts inside (as Bullet's own convex ray test does).
bool PhysicsWorld::Impl::RayBox(const btTransform& pose, const btVector3& half, const btVector3& from,
                                const btVector3& to, btScalar& fraction, btVector3& normal) {
    // Slab test in the box's own space, where its faces are axis aligned. The pose is rigid, so t
    // means the same here as along the world ray.
    btVector3 o = pose.invXform(from);
    btVector3 d = pose.invXform(to) - o;
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces: it is either outside them for its whole
        // length or not limited by them, and dividing by d[i] would blow up.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (std::fabs(o[i]) > half[i]) {
                return false;
            }
            continue;
        }
        btScalar inv = btScalar(1) / d[i];
        // For half = 1, o = -3 and d = 4 this gives t1 = (-1 + 3) / 4 = 0.5 and t2 = (1 + 3) / 4 =
        // 1, so the ray is between these faces from 0.5 to 1.
        btScalar t1 = (-half[i] - o[i]) * inv;
        btScalar t2 = (half[i] - o[i]) * inv;
        // A negative direction meets the positive face first, so the two are put in order of entry
        // and exit.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        // The ray is inside the box once it has entered all slabs, so the latest entry counts, and
        // its axis names the face that was hit.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        // The last entry comes after the first exit, so there is no stretch where the ray is
        // within all slabs at once.
        if (tNear > tFar) {
            return false;
        }
    }
    // No axis means a ray with practically no length. A negative tNear means the start is already
    // inside or the box lies behind it, and above 1 the box is beyond the end.
    if (axis < 0 || tNear < 0 || tNear > 1) {
        return false;
    }
    btVector3 local(0, 0, 0);
    // The struck face looks against the ray: travelling towards +x enters through the -x face.
    local[axis] = d[axis] > 0 ? -1 : 1;
    fraction = tNear;
    normal = pose.getBasis() * local;
    return true;
}

bool PhysicsWorld::Impl::RaySphere(const btVector3& center, btScalar radius, const btVector3& from,
                                   const btVector3& to, btScalar& fraction, btVector3& normal) {
    // Solves |o + d * t| = radius as a quadratic in t. For radius 1 at the origin and a ray from x
    // = -3 to x = 3: a = 36, b = -36, c = 8, disc = 144, t = (36 - 12) / 72 = 1/3, which is x =
    // -1.
    btVector3 o = from - center;
    btVector3 d = to - from;
    btScalar a = d.dot(d);
    btScalar b = 2 * o.dot(d);
    btScalar c = o.dot(o) - radius * radius;
    // c is negative when the start is inside the sphere. A zero-length ray has a = 0 and must stop
    // here, before the division by 2 * a.
    if (c < 0 || a <= 0) {
        return false;
    }
    btScalar disc = b * b - 4 * a * c;
    if (disc < 0) {
        return false;
    }
    // The smaller root is the point of entry; the larger one would be the exit.
    btScalar t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) {
        return false;
    }
    fraction = t;
    // The hit point lies one radius from the centre, so dividing by the radius gives a unit normal
    // without another square root.
    normal = (o + d * t) / radius;
    return true;
}

// Tests one shape exactly when it is a box or a sphere; false when Bullet must do it.
bool PhysicsWorld::Impl::ExactRay(const btCollisionShape* shape, const btTransform& pose,
                                  const btVector3& from, const btVector3& to, btScalar& fraction,
                                  btVector3& normal, bool& hit) {
    // The return value says whether the shape was handled here, and `hit` says whether the ray
    // struck it. `hit` is left as it was for other shapes, and fraction and normal are meaningful
    // only after a hit.
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        hit = RayBox(pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, to,
                     fraction, normal);
        return true;
    case SPHERE_SHAPE_PROXYTYPE:
        // A sphere looks the same under any rotation, so just the position of the pose is passed
        // on.
        hit = RaySphere(pose.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from, to,
                        fraction, normal);
        return true;
    default:
        return false;
    }
}

// Called by the broadphase for objects whose bounds the ray may cross. It tests their shapes and
// feeds hits to `result`, whose m_closestHitFraction limits what is still of interest.
struct PhysicsWorld::Impl::RayTraversal : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback* result;

    RayTraversal(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback* r)
        : from(a), to(b), result(r) {
        fromPose.setIdentity();
        fromPose.setOrigin(a);
        toPose.setIdentity();
        toPose.setOrigin(b);
        // The two ends must differ, because normalizing divides by the length of the ray.
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // The tree's ray-against-box test multiplies by these inverses; a huge finite number
            // stands in for the inverse of zero. The signs select which corner of a node's bounds
            // is nearer on each axis.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        // Equals the ray's length, the limit for distances measured along the unit direction. For
        // b - a = (3, 0, 4), dir is (0.6, 0, 0.8) and the product is 1.8 + 3.2 = 5.
        m_lambda_max = dir.dot(b - a);
    }

    void Report(const btCollisionObject* obj, int child, btScalar fraction, const btVector3& normal) {
        // Hits no nearer than the current limit are dropped. With a callback that keeps its limit
        // at 1, this drops just those at the very end of the ray.
        if (fraction >= result->m_closestHitFraction) {
            return;
        }
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        // The child index travels in m_triangleIndex, as Bullet does for compounds, so callbacks
        // read exact hits and Bullet's hits in the same way. It is -1 for an object that is a
        // single shape.
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(obj, &info, normal, fraction);
        // `true` says that the normal is in world space already. `info` lives on the stack, so a
        // callback must not keep the pointer.
        result->addSingleResult(r, true);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so remaining objects need no test.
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
            // Exact tests are used for all children or none. The fallback tests the whole
            // compound, so mixing the two would report the boxes and spheres twice.
            bool allExact = true;
            for (int k = 0; k < compound->getNumChildShapes(); ++k) {
                int type = compound->getChildShape(k)->getShapeType();
                allExact = allExact && (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE);
            }
            if (allExact) {
                for (int k = 0; k < compound->getNumChildShapes(); ++k) {
                    // Child transforms are relative to the compound, so the object's pose goes on
                    // the left.
                    btTransform childPose = pose * compound->getChildTransform(k);
                    if (ExactRay(compound->getChildShape(k), childPose, from, to, fraction, normal, hit) &&
                        hit) {
                        Report(obj, k, fraction, normal);
                    }
                }
                return true;
            }
        }
        // Capsules, meshes and mixed compounds: Bullet's own tests.
        btCollisionObjectWrapper wrapper(nullptr, shape, obj, pose, -1, -1);
        // Reports through the same callback, so the current hit limit and the filtering apply here
        // too.
        btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrapper, *result);
        return true;
    }
};

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& result) {
    RayTraversal traversal(from, to, &result);
    // The two zero vectors mean that the ray has no thickness when it is tested against the tree's
    // bounds.
    _broadphase->rayTest(from, to, traversal, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::FillHit(RaycastHit& hit, int slot, const btVector3& point, const btVector3& normal,
                                 float distance) const {
    const ColliderEntry& e = _colliders[slot];
    hit.point = ToGlm(point);
    btScalar len = normal.length();
    // A zero normal stays zero rather than becoming NaN through a division by zero.
    hit.normal = len > 0 ? ToGlm(normal / len) : glm::vec3(0.0f);
    hit.distance = distance;
    hit.collider = e.collider;
    // A negative body slot marks a collider without a body, so `rigidbody` may be null in a valid
    // hit.
    hit.rigidbody = e.bodySlot >= 0 ? _bodies[e.bodySlot].rigidbody : nullptr;
}

bool PhysicsWorld::Impl::RayArguments(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      btVector3& from, btVector3& to, glm::vec3& unit, float& length) const {
    float dirLength = glm::length(direction);
    // Written as !(x > limit) so that a NaN length fails as well. On false the output arguments
    // are not written, and the caller must not use them.
    if (!Finite(origin) || !Finite(direction) || !(dirLength > 1e-12f) || std::isnan(maxDistance) ||
        !(maxDistance > 0)) {
        return false;
    }
    unit = direction / dirLength;
    // An infinite maxDistance is allowed and is cut here to keep the end point finite. Direction
    // (0, 0, 5) with maxDistance 10 gives unit (0, 0, 1) and an end 10 units away.
    length = std::min(maxDistance, MAX_RAY_DISTANCE);
    from = ToBt(origin);
    to = ToBt(origin + unit * length);
    return true;
}

struct PhysicsWorld::Impl::LeafCollector : btDbvt::ICollide {
    std::vector<const btCollisionObject*>* out;
    explicit LeafCollector(std::vector<const btCollisionObject*>* o) : out(o) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// Broadphase candidates overlapping an AABB, without the allocation btDbvtBroadphase::aabbTest
// makes on every call.
void PhysicsWorld::Impl::Candidates(const btVector3& aabbMin, const btVector3& aabbMax) {
    // The list and the traversal stack are members, reused to save allocations. Each call
    // overwrites the previous list, so finish with it before starting another query.
    _candidates.clear();
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    LeafCollector collector(&_candidates);
    // The broadphase keeps two trees, one for moving and one for resting objects, and a candidate
    // may be in either.
    for (btDbvt& set : _broadphase->m_sets) {
        if (set.m_root) {
            set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, collector);
        }
    }
    // Traversal order follows the tree's shape; slot order is the same on every run.
    std::sort(_candidates.begin(), _candidates.end(),
              [](const btCollisionObject* x, const btCollisionObject* y) {
                  // Orders by kind of owner first, because slots of bodies and of colliders are
                  // separate number ranges and could coincide.
                  return x->getUserIndex2() != y->getUserIndex2() ? x->getUserIndex2() < y->getUserIndex2()
                                                                  : x->getUserIndex() < y->getUserIndex();
              });
}

// The trigger (box, sphere or capsule) that contains `point`, lowest slot first, or -1. Bullet's
// ray test does not report a convex shape the ray starts in.
int PhysicsWorld::Impl::TriggerContaining(const btVector3& point, const QueryRules& filter) {
    // The lowest slot wins, so the answer does not depend on the tree's shape; no list, no sort.
    struct Finder : btDbvt::ICollide {
        Impl* impl;
        const QueryRules* filter;
        btVector3 point;
        int best = -1;
        void Process(const btDbvtNode* leaf) override {
            auto* obj = static_cast<const btCollisionObject*>(
                static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (obj->getUserIndex2() != OWNER_COLLIDER) {
                return;
            }
            int slot = obj->getUserIndex();
            // The cheap tests come first: a slot above the best one cannot win, so the exact
            // containment test is skipped for it.
            if ((best >= 0 && slot > best) || !impl->_colliders[slot].trigger ||
                !impl->Accept(*filter, slot)) {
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
    // A box of zero size finds the leaves whose bounds contain the point. Bounds are looser than
    // shapes, hence the exact test in Finder.
    btDbvtVolume volume = btDbvtVolume::FromMM(point, point);
    for (btDbvt& set : _broadphase->m_sets) {
        if (set.m_root) {
            set.collideTVNoStackAlloc(set.m_root, volume, _queryStack, finder);
        }
    }
    return finder.best;
}

PhysicsWorld::Impl::QueryRules PhysicsWorld::Impl::MakeFilter(LayerMask mask, QueryTriggers triggers) const {
    QueryRules filter;
    filter.layerMask = mask.value;
    // An explicit choice in the query wins; the world's own setting is consulted just for
    // UseGlobal.
    filter.hitTriggers = triggers == QueryTriggers::Collide ||
                         (triggers == QueryTriggers::UseGlobal && _owner._queriesHitTriggers);
    return filter;
}

PhysicsWorld::Impl::QueryRules PhysicsWorld::Impl::MakeFilter(const QueryFilter& query) const {
    QueryRules filter = MakeFilter(query.layers, query.triggers);
    // Slots have meaning within one world. A body of another world would exclude an unrelated
    // entry here, so it is ignored; the same goes for the collider below.
    if (query.ignoreBody && query.ignoreBody->_physics == &_owner) {
        filter.excludeBody = query.ignoreBody->_slot;
    }
    if (query.ignoreCollider && query.ignoreCollider->_physics == &_owner) {
        filter.excludeCollider = query.ignoreCollider->_slot;
    }
    return filter;
}

// Whether a query with these rules could see a trigger at all.
bool PhysicsWorld::Impl::MaySeeTriggers(const QueryRules& filter) {
    if (!filter.hitTriggers) {
        return false;
    }
    // The mask is cached between queries, so whatever changes a trigger or its layer has to set
    // the dirty flag. Triggers on layers 2 and 5 give 4 + 32 = 36; a query for layer 3 alone (8)
    // shares no bit and can skip the trigger search.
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

bool PhysicsWorld::Impl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                 const QueryFilter& query, RaycastHit& hit) {
    btVector3 from, to;
    glm::vec3 unit;
    float length;
    if (!RayArguments(origin, direction, maxDistance, from, to, unit, length)) {
        return false;
    }
    SyncForQuery();
    QueryRules filter = MakeFilter(query);
    if (MaySeeTriggers(filter)) {
        // A trigger around the start is looked for first, as the ray test would miss it. Its
        // distance is 0, so no hit further on can be nearer and the ray itself need not be cast.
        int inside = TriggerContaining(from, filter);
        if (inside >= 0) {
            // There is no surface point to report, so the start serves as the point and the
            // reversed direction as the normal.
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

int PhysicsWorld::Impl::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   const QueryFilter& query, std::vector<RaycastHit>& hits) {
    // Cleared before the arguments are checked, so a rejected call does not leave old hits behind.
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
            // Solid colliders around the start are skipped; starting inside counts as a hit for
            // triggers alone.
            if (_colliders[slot].trigger && Accept(filter, slot) && TriggerContainsPoint(slot, from)) {
                RaycastHit h;
                FillHit(h, slot, from, ToBt(-unit), 0.0f);
                hits.push_back(h);
            }
        }
    }
    AllRays ray(this, filter, from, to, length, &hits);
    RayTest(from, to, ray);
    // Hits arrive in tree order. Equal distances, such as several triggers at 0, are settled by
    // slot to give a repeatable order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.collider->_slot < y.collider->_slot;
    });
    return int(hits.size());
}

bool PhysicsWorld::Impl::TriggerContainsPoint(int slot, const btVector3& point) const {
    const ColliderEntry& e = _colliders[slot];
    // In the shape's own space each test reduces to simple comparisons. Points on the surface
    // count as inside.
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
        // Finds the nearest point on the capsule's middle segment. With half height 1, radius 0.5
        // and up axis y, the point (0.3, 1.2, 0) clamps to (0, 1, 0), and the remaining offset of
        // about 0.36 is inside.
        onAxis[axis] = btClamped(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
        return (local - onAxis).length() <= capsule->getRadius();
    }
    default:
        return false; // meshes have no inside
    }
}

// Replaces Bullet's contact recording with a single flag. No contact is stored, so no manifold is
// needed when the algorithm is created.
struct PhysicsWorld::Impl::OverlapResult : btManifoldResult {
    bool hit = false;
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        // `depth` is a signed distance: negative when the shapes interpenetrate, zero when they
        // touch. Closest-point algorithms can also report positive gaps, which are no overlap.
        if (depth <= 0) {
            hit = true;
        }
    }
};

bool PhysicsWorld::Impl::ShapesOverlap(const btCollisionObjectWrapper& query, const btCollisionShape* shape,
                                       const btCollisionObject* owner, const btTransform& pose) {
    // The query shape is cast without a check, so it must be convex. Concave shapes, and pairs GJK
    // could not decide, go on to Bullet's contact algorithms.
    if (shape->isConvex()) {
        bool decided = false;
        bool overlap =
            ConvexOverlap(static_cast<const btConvexShape*>(query.getCollisionShape()),
                          query.getWorldTransform(), static_cast<const btConvexShape*>(shape), pose, decided);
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
    // The dispatcher supplied the memory, so the destructor is run by hand before the block is
    // handed back; plain delete would be wrong.
    algorithm->~btCollisionAlgorithm();
    _dispatcher->freeCollisionAlgorithm(algorithm);
    return result.hit;
}

int PhysicsWorld::Impl::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                   const glm::quat& rotation, Collider** results, int capacity,
                                   LayerMask mask, QueryTriggers triggers) {
    // The extents are tested as !(all > 0), so a flat or negative box yields no results.
    if (!results || capacity <= 0 || !Finite(center) || !Finite(halfExtents) || !Finite(rotation) ||
        !(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) {
        return 0;
    }
    SyncForQuery();
    QueryRules filter = MakeFilter(mask, triggers);
    btBoxShape box(ToBt(halfExtents));
    float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // Keeps the margin small against a thin box, as its rounding would distort the corners. A
    // smallest half extent of 0.1 with a margin of 0.04 is below 0.16, so the margin becomes
    // 0.025; the box's outer size stays the same.
    if (smallest < 4.0f * box.getMargin()) {
        box.setMargin(smallest * 0.25f);
    }
    btTransform pose(ToBt(glm::normalize(rotation)), ToBt(center));
    // The shared query object now points at a box on the stack, so the code must reach the reset
    // at the end before returning.
    _queryObject.setCollisionShape(&box);
    _queryObject.setWorldTransform(pose);
    btVector3 aabbMin, aabbMax;
    box.getAabb(pose, aabbMin, aabbMax);
    Candidates(aabbMin, aabbMax);
    btCollisionObjectWrapper query(nullptr, &box, &_queryObject, pose, -1, -1);
    int count = 0;
    for (const btCollisionObject* obj : _candidates) {
        // Candidates are sorted, so when the array is too small, the same colliders are kept on
        // each run.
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
        // Capacity is checked here too, because one body can add several colliders.
        for (int k = 0; k < int(b.children.size()) && count < capacity; ++k) {
            int slot = b.children[k];
            if (!Accept(filter, slot)) {
                continue;
            }
            // k indexes both the child list and the compound, so the two must keep the same order.
            // Without a compound the collider's shape sits directly at the body's pose.
            btTransform childPose = b.compound
                                        ? obj->getWorldTransform() * b.compoundShape->getChildTransform(k)
                                        : obj->getWorldTransform();
            if (ShapesOverlap(query, _colliders[slot].shape.get(), obj, childPose)) {
                results[count++] = _colliders[slot].collider;
            }
        }
    }
    _queryObject.setCollisionShape(nullptr);
    // The number of entries written, so a result equal to `capacity` may mean that further
    // overlaps were left out.
    return count;
}

} // namespace engine
