// The physics world's Bullet world: building and rebuilding it, the step, the state hash.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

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

} // namespace

uint64_t physics_detail::LibraryAllocations() {
    return g_libraryAllocations.load(std::memory_order_relaxed);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : _owner(owner) {
    InstallCountingAllocator();
    CreateWorld();
    _contacts.reserve(256);
    _contactOrder.reserve(256);
    _contactKeys.reserve(256);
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

PhysicsWorld::Impl::~Impl() {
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

void PhysicsWorld::Impl::CreateWorld() {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<SkippingDispatcher>(_config.get(), &Impl::DecidePair, this);
    _pairCache = std::make_unique<DeterministicPairCache>();
    _broadphase = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _world->setGravity(ToBt(_owner._gravity));
    // Same scene and input → the same simulation, bit for bit.
    _world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    _world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    _world->setInternalTickCallback(&Impl::TickCallback, this, false);
    // Objects moved by code get their bounds updated as they move; the step then only updates
    // the bodies that are awake, so static colliders and triggers cost nothing.
    _world->setForceUpdateAllAabbs(false);
}

void PhysicsWorld::Impl::DestroyWorld() {
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _pairCache.reset();
    _dispatcher.reset();
    _config.reset();
}

void PhysicsWorld::Impl::RemoveAllFromWorld() {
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

void PhysicsWorld::Impl::Recreate() {
    // A world that has held nothing and never stepped is as fresh as a new one; building Bullet's
    // pools again for the first load of every world was a measurable part of a cold start.
    if (_world && _bodies.empty() && _colliders.empty() && _stepCount == 1) {
        return;
    }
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

// ---- the step ----

// Objects that stop moving drift one by one into the broadphase's tree of still objects, which
// Bullet then reshapes a few leaves per step by reinserting them; rays through the tree that
// makes cost more. Once that tree has kept its size for a few steps (a level has settled in), it
// is rebuilt top-down once and Bullet's reshaping of it stops until objects come or go again.
void PhysicsWorld::Impl::OptimiseStillTree() {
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
const std::vector<int>& PhysicsWorld::Impl::DynamicSlots() {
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

void PhysicsWorld::Impl::Step(double h) {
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

void PhysicsWorld::Impl::TickCallback(btDynamicsWorld* world, btScalar) {
    static_cast<Impl*>(world->getWorldUserInfo())->CollectContacts();
}

uint64_t PhysicsWorld::Impl::StateHash() const {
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

} // namespace engine
