// Colliders and bodies in the physics world: their slots, their Bullet objects, their filters.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// The nearest Rigidbody on the collider's object or an ancestor that is (or is about to be) in the
// world, skipping `exclude`.
Rigidbody* PhysicsWorld::Impl::FindBody(const Component& c, const Rigidbody* exclude) {
    // The walk begins at the collider's own object and climbs through the parents, so the closest
    // body wins. When one object holds several Rigidbodies, the first acceptable one in component
    // order is taken.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        for (auto& comp : t->GetGameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(comp.get());
            if (!body || body == exclude) {
                continue;
            }
            // A body that already holds a slot counts whatever its enabled state. One without a
            // slot must meet the same conditions AddBody checks, so a caller that receives a body
            // with `_slot` -1 can register it straight away.
            if (body->_slot >= 0 || (body->Enabled() && body->GetGameObject().ActiveInHierarchy())) {
                return body;
            }
        }
    }
    return nullptr;
}

// ---- colliders ----

bool PhysicsWorld::Impl::BuildAndAttach(int slot, Rigidbody* rigidbody) {
    _triggerLayersDirty = true;
    ColliderEntry& e = _colliders[slot];
    Collider& c = *e.collider;
    e.trigger = c.IsTrigger();
    e.layer = c.GetGameObject().Layer();
    // The body must already have its slot here, which is why callers run AddBody first. -1 marks a
    // collider that belongs to no body.
    e.bodySlot = rigidbody ? rigidbody->_slot : -1;
    bool mesh = c.Kind() == Collider::ShapeKind::Mesh;
    // A box under the body in slot 3 gets `ownObject` false and becomes part of that body's shape.
    // Made a trigger, it gets its own object with `kinematic` true. A mesh with no body also gets
    // its own object, but `kinematic` stays false and it is static.
    e.ownObject = e.trigger || mesh || e.bodySlot < 0;
    e.kinematic = e.ownObject && (e.trigger || e.bodySlot >= 0);
    std::string error;
    e.shape = BuildShape(e, error);
    // A failed build leaves the collider unwatched and absent from the body's children, although
    // `ownObject` may already be false. The caller has to let go of the slot.
    if (!e.shape) {
        Log::Error(
            fmt::format("{} on '{}' left out of the physics world: {}", KindName(c.Kind()), c.Name(), error));
        return false;
    }
    if (mesh && e.bodySlot >= 0 && !_bodies[e.bodySlot].kinematic) {
        Log::Warning(fmt::format("MeshCollider on '{}' is under a dynamic Rigidbody: it follows the body but "
                                 "does not move it (mesh colliders are static or kinematic)",
                                 c.Name()));
    }
    if (e.ownObject) {
        btTransform pose;
        if (!OwnPose(e, pose)) {
            Log::Error(fmt::format(
                "{} on '{}' left out of the physics world: its placement is not finite or is beyond {} units",
                KindName(c.Kind()), c.Name(), MAX_EXTENT));
            return false;
        }
        // Zero mass makes Bullet flag the object as static, so the flags read back below already
        // contain that bit and the others are added to it.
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
            // This has to come before the object enters the world. addRigidBody puts objects
            // flagged static to sleep, and setActivationState does not override
            // DISABLE_DEACTIVATION.
            e.object->setActivationState(DISABLE_DEACTIVATION);
        }
        AddOwnObject(slot);
        // The entry names who reacts when the transform changes: this collider, or in the other
        // branch the body that owns the shape. UnwatchCollider rebuilds the same entry from
        // `ownObject` and `bodySlot`, so neither may change while the collider is watched.
        Watch(*e.transform, WatchEntry{slot, false});
    } else {
        _bodies[e.bodySlot].children.push_back(slot);
        RebuildBody(e.bodySlot);
        Watch(*e.transform, WatchEntry{e.bodySlot, true});
    }
    e.watched = true;
    return true;
}

// Calling this for an object already in the world does nothing, so a caller that wants a new
// filter must remove the object and clear `inWorld` first. The layer is read afresh, and the step
// stamp makes the object count as just moved.
void PhysicsWorld::Impl::AddOwnObject(int slot) {
    ColliderEntry& e = _colliders[slot];
    if (e.inWorld || !e.object) {
        return;
    }
    e.layer = e.collider->GetGameObject().Layer();
    _world->addRigidBody(e.object.get(), GroupOf(e.layer), MaskOf(e.layer));
    e.inWorld = true;
    e.movedStep = _stepCount;
}

// Takes the collider's Bullet parts out, keeping its slot and serial.
void PhysicsWorld::Impl::Detach(int slot) {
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
        // The slot leaves the child list before the rebuild, which builds the body's shape from
        // whatever the list still holds.
        children.erase(std::remove(children.begin(), children.end(), slot), children.end());
        RebuildBody(e.bodySlot);
    }
    // Shape and mesh data go last, because the collider's own object or the body's old shape
    // pointed at them until the lines above dealt with it.
    e.shape.reset();
    e.meshData.reset();
    e.rejected = false;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c._slot >= 0 || !c.IsActiveAndEnabled()) {
        return;
    }
    Rigidbody* rigidbody = FindBody(c, nullptr);
    // The body goes in before this collider has a slot. AddBody picks up colliders below it that
    // already have one, so this collider is not attached there and again below.
    if (rigidbody && rigidbody->_slot < 0) {
        AddBody(*rigidbody);
    }
    int slot = Alloc(_colliders);
    _colliders[slot].collider = &c;
    _colliders[slot].transform = &c.GetTransform();
    // Slots are reused but serials keep counting up, so slot and serial together tell whether an
    // entry still holds the same collider.
    _colliders[slot].serial = _nextSerial++;
    c._slot = slot;
    c._physics = &_owner;
    // A new collider has been in no trigger or collision pair yet, so clearing the entry is enough
    // and no exits need sending.
    if (!BuildAndAttach(slot, rigidbody)) {
        _colliders[slot] = ColliderEntry{};
        c._slot = -1;
        c._physics = nullptr;
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    int slot = c._slot;
    if (slot < 0) {
        return;
    }
    // Pairs this collider was part of end now: triggers hear their exit below.
    std::vector<int> exits;
    // A pair key packs two collider slots. When slot 4 is removed, a key holding 4 and 9 matches
    // and 9 goes into `exits`; a key holding 5 and 9 stays.
    auto involves = [slot](uint64_t key) { return KeyLow(key) == slot || KeyHigh(key) == slot; };
    for (uint64_t key : _previousTriggers) {
        if (involves(key)) {
            exits.push_back(KeyLow(key) == slot ? KeyHigh(key) : KeyLow(key));
        }
    }
    std::erase_if(_previousTriggers, involves);
    std::erase_if(_previousCollisions, involves);
    // Read before Detach and before the entry is cleared, since the exit events below still have
    // to name the body the collider belonged to.
    ObjectHandle departingBody = BodyObjectOf(slot);
    Detach(slot);
    // The slot is given up before the first exit is sent, so a handler already finds this collider
    // out of the world.
    _colliders[slot] = ColliderEntry{};
    c._slot = -1;
    c._physics = nullptr;
    for (int other : exits) {
        ColliderEntry& o = _colliders[other];
        if (!o.inUse) {
            continue;
        }
        // Pointer and serial are copied out because a handler may change the collider table. After
        // the first send the entry is looked up again by index instead of through `o`.
        Collider* otherCollider = o.collider;
        uint32_t otherSerial = o.serial;
        ObjectHandle departing = c.Handle();
        if (!c.GetGameObject().IsDestroyRequested()) {
            SendTrigger(c, departingBody, *otherCollider, false);
        }
        // The second send needs both sides to have survived the first. If slot 9 held serial 41
        // and now holds serial 57, it belongs to another collider and the exit is skipped.
        if (!departing.Alive() || !_colliders[other].inUse || _colliders[other].serial != otherSerial) {
            continue;
        }
        if (!otherCollider->GetGameObject().IsDestroyRequested()) {
            SendTrigger(*otherCollider, BodyObjectOf(other), c, false);
        }
    }
}

// Rebuilds the collider in place after a change. Slot and serial stay the same, so the remembered
// trigger and collision pairs, which are keyed by slot, remain valid and no exits are sent unless
// the rebuild fails.
void PhysicsWorld::Impl::RefreshCollider(Collider& c) {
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

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    if (rb._slot >= 0 || !rb.Enabled() || !rb.GetGameObject().ActiveInHierarchy()) {
        return;
    }
    int slot = Alloc(_bodies);
    BodyEntry& b = _bodies[slot];
    b.rigidbody = &rb;
    b.transform = &rb.GetTransform();
    b.serial = _nextSerial++;
    // Bullet needs a shape even while the body has no colliders. RebuildBody falls back to this
    // small sphere and then keeps it from touching anything.
    b.placeholder = std::make_unique<btSphereShape>(0.1f);
    btRigidBody::btRigidBodyConstructionInfo info(rb.Mass(), nullptr, b.placeholder.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(slot);
    b.body->setUserIndex2(OWNER_BODY);
    b.kinematic = rb.IsKinematic();
    // The slot must be set before the collider loop below, because BuildAndAttach copies it into
    // each collider's entry.
    rb._slot = slot;
    rb._physics = &_owner;
    Watch(*b.transform, WatchEntry{slot, true});
    // Velocities and forces may have been set on the Rigidbody before it had a slot; queueing it
    // now gets them applied before the next step.
    if (rb._hasPending) {
        QueuePending(slot);
    }
    // Colliders already in the world below this body now move with it.
    std::vector<Collider*> colliders;
    rb.GetGameObject().GetComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders) {
        // A collider under a nearer nested Rigidbody resolves to that one and is left where it is.
        if (c->_slot >= 0 && FindBody(*c, nullptr) == &rb) {
            Detach(c->_slot);
            if (!BuildAndAttach(c->_slot, &rb)) {
                // The failed build never put this slot among the body's children. Marking it as
                // its own object makes the Detach inside RemoveCollider skip a pointless rebuild
                // of the body.
                _colliders[c->_slot].ownObject = true;
                RemoveCollider(*c);
            }
        }
    }
    // Needed even after the loop: a body with no colliders, or with just triggers and meshes, has
    // not been put into the world by BuildAndAttach.
    RebuildBody(slot);
    std::vector<WheelCollider*> wheels;
    rb.GetGameObject().GetComponentsInChildren<WheelCollider>(wheels);
    for (WheelCollider* w : wheels) {
        if (w->_slot < 0 && w->IsActiveAndEnabled()) {
            AddWheel(*w);
        }
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    _dynamicDirty = true;
    int slot = rb._slot;
    if (slot < 0) {
        return;
    }
    BodyEntry& b = _bodies[slot];
    Unwatch(*b.transform, WatchEntry{slot, true});
    // The vehicle refers to the body as its chassis, so it has to leave the world before the body
    // does.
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
    // The child list would not be enough here: triggers and meshes under this body have their own
    // objects and appear only through their `bodySlot`.
    for (int i = 0; i < int(_colliders.size()); ++i) {
        if (_colliders[i].inUse && _colliders[i].bodySlot == slot) {
            attached.push_back(i);
        }
    }
    _bodies[slot].children.clear();
    for (int i : attached) {
        // Unwatching comes before `ownObject` and `bodySlot` are overwritten, since the entry to
        // remove is worked out from them.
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
        // Adding a body or sending exits in an earlier round can remove colliders, so each slot is
        // checked again before use.
        if (!_colliders[i].inUse) {
            continue;
        }
        // The departing Rigidbody may still be enabled and active, and without the exclusion it
        // would be found again and put straight back.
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
void PhysicsWorld::Impl::RebuildBody(int slot) {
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
    // A body with a bad placement stays out of the world. The `rejected` flag keeps the message
    // from repeating and makes SyncBodyWork try the rebuild again.
    if (!WithinWorld(p) || !Finite(q)) {
        if (!b.rejected) {
            Log::Error(fmt::format("Rigidbody on '{}' left out of the physics world: its placement is not "
                                   "finite or is beyond {} units",
                                   rb.Name(), MAX_EXTENT));
        }
        b.rejected = true;
        return;
    }
    b.rejected = false;
    // Shape: the single child itself when it sits on the body's origin, else a compound.
    btCollisionShape* shape = b.placeholder.get();
    b.compound = false;
    b.compoundShape.reset();
    // One box on the body's origin is used directly. The same box shifted by one unit, or two
    // boxes, needs a compound to carry the offsets.
    if (b.children.size() == 1 && OnBodyOrigin(b, _colliders[b.children[0]])) {
        shape = _colliders[b.children[0]].shape.get();
    } else if (!b.children.empty()) {
        // No dynamic tree: it would allocate on every ray, and bodies have few children.
        b.compoundShape = std::make_unique<btCompoundShape>(false, int(b.children.size()));
        for (int child : b.children) {
            // Compound child k corresponds to `children[k]`. SyncBody relies on this when it
            // updates child poses by index.
            b.compoundShape->addChildShape(ChildPose(b, _colliders[child]), _colliders[child].shape.get());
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
        // A body that was kinematic still carries the static bit from its zero mass. The flags are
        // written first so that setMassProps can clear that bit for a nonzero mass.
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
        // Forced, because setActivationState would not leave DISABLE_DEACTIVATION after a
        // kinematic phase. Bodies with wheels are kept from falling asleep.
        body.forceActivationState(b.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body.setDeactivationTime(0);
    }
    btTransform pose(ToBt(q), ToBt(p));
    body.setWorldTransform(pose);
    // Both transforms get the same pose, so the rebuild itself does not look like motion to a
    // kinematic body.
    body.setInterpolationWorldTransform(pose);
    b.layer = rb.GetGameObject().Layer();
    if (b.children.empty()) {
        // An empty group and mask match no other filter, so a body without colliders still moves
        // but forms no pairs.
        _world->addRigidBody(&body, 0, 0);
    } else {
        _world->addRigidBody(&body, GroupOf(b.layer), MaskOf(b.layer));
    }
    // Comes after the add, because addRigidBody gives dynamic bodies the world's gravity unless
    // the disable flag is set.
    ApplyGravity(b);
    b.inWorld = true;
    RebuildVehicle(slot);
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& b) {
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
void PhysicsWorld::Impl::ApplyMass(int slot) {
    BodyEntry& b = _bodies[slot];
    // A body outside the world, or a kinematic one, picks up its current mass from the Rigidbody
    // when RebuildBody next runs for it as a dynamic body.
    if (!b.inWorld || b.kinematic) {
        return;
    }
    btRigidBody& body = *b.body;
    btVector3 inertia(0, 0, 0);
    // Inertia grows with mass, so both change together. For the bare 0.1 placeholder sphere, mass
    // 5 gives 0.4 * 5 * 0.01 = 0.02 on each axis.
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
struct PhysicsWorld::Impl::PairFinder : btDbvt::ICollide {
    btOverlappingPairCache* cache;
    explicit PairFinder(btOverlappingPairCache* c) : cache(c) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        // The tree is also tested against itself, where a leaf meets itself. Filters and pairs
        // that already exist are left to the cache.
        if (a != b) {
            cache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                                      static_cast<btBroadphaseProxy*>(b->data));
        }
    }
};

void PhysicsWorld::Impl::ApplyLayerMatrix(uint32_t changedLayers) {
    auto refilter = [&](btCollisionObject* obj, int layer) {
        btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        // Each bit stands for one layer. With `changedLayers` 10 (binary 1010), layer 3 gives 1
        // and is refiltered, while layer 2 gives 0 and is left alone.
        if (!proxy || !((changedLayers >> layer) & 1u)) {
            return false;
        }
        proxy->m_collisionFilterMask = MaskOf(layer);
        return true;
    };
    for (BodyEntry& b : _bodies) {
        // Bodies without children were added with an empty filter and must keep it, so they are
        // passed over.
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
        // Pairs are collected first and removed afterwards, because removal changes the array
        // being walked.
        if (!_pairCache->needsBroadphaseCollision(pairs[i].m_pProxy0, pairs[i].m_pProxy1)) {
            dropped.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        }
    }
    for (auto& [p0, p1] : dropped) {
        _pairCache->removeOverlappingPair(p0, p1, _dispatcher.get());
    }
    PairFinder finder(_pairCache.get());
    btDbvt* sets = _broadphase->m_sets;
    // Set 0 holds the moving objects and set 1 the still ones. The three passes cover moving with
    // moving, moving with still, and still with still.
    sets[0].collideTT(sets[0].m_root, sets[0].m_root, finder);
    sets[0].collideTT(sets[0].m_root, sets[1].m_root, finder);
    sets[1].collideTT(sets[1].m_root, sets[1].m_root, finder);
}

void PhysicsWorld::Impl::Teleport(BodyEntry& b, const btTransform& pose) {
    btRigidBody& body = *b.body;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.activate(true);
    // The world does not refresh the bounds of all objects, so they are updated here for queries
    // made before the next step.
    _world->updateSingleAabb(&body);
}

void PhysicsWorld::Impl::ApplyPending(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    if (!rb._hasPending) {
        return;
    }
    // What was queued for a kinematic body, or one outside the world, is dropped below and not
    // kept for later.
    if (b.inWorld && !b.kinematic) {
        btRigidBody& body = *b.body;
        body.activate(true);
        // A set velocity goes in before the impulses, which add to it: velocity 3 with impulse 4
        // on mass 2 ends at 3 + 4 / 2 = 5. Forces are accumulated and act over the step.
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
    rb._pendingImpulse = rb._pendingTorqueImpulse = rb._pendingForce = rb._pendingTorque = glm::vec3(0.0f);
    rb._hasPendingVelocity = rb._hasPendingAngularVelocity = rb._hasPending = false;
}

} // namespace engine
