/*
 * Puts a Bullet simulation, held in `_impl`, behind calls that speak in engine components.
 * Components join through the Add methods and are then found by the `_slot` they carry, an index
 * into the body, collider or wheel entries; a negative slot means not registered. Later edits
 * arrive through the Refresh methods, OnFixedStep advances the simulation, and body and wheel
 * state is read back converted to glm types. Current() finds the instance that belongs to the
 * current World and remembers it for the next call.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------

namespace {
// The last answer of Current(), for the many queries of a frame.
World* g_lastWorld = nullptr;
// Valid only together with `g_lastWorld`: both are written and cleared as a pair.
PhysicsWorld* g_lastPhysics = nullptr;
} // namespace

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>(*this)) {
    // Objects made before the physics world existed join it now.
    if (World* world = World::Current()) {
        world->ForEachObject([this](GameObject& object) {
            // This pass stands in for the OnEnable calls that found no physics world, so the same
            // conditions apply: the object active in the hierarchy and the component enabled.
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
    // Without this, a later World allocated at the same address would match the cached key and get
    // a pointer to this destroyed instance.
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
    // A failed lookup is not remembered, so a physics world added to this World later is still
    // found.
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
    // Bodies hold their own gravity in Bullet, so each one in the world has its gravity applied
    // again too.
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
    // Edits a copy, so that SetLayerCollisionMatrix can still compare it with the old `_matrix`
    // and find what changed; writing to `_matrix` directly would show no difference.
    LayerCollisionMatrix matrix = _matrix;
    matrix.Set(a, b, collide);
    SetLayerCollisionMatrix(matrix);
}

void PhysicsWorld::SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    // One bit per layer whose row differs. Turning off the pair 3 and 5 changes both rows, giving
    // 8 + 32 = 40; an identical matrix gives 0 and skips the update.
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
    // Only the layers and triggers are set; the filter's other members keep their defaults.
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
    // Entries are marked by `inUse`, so the array's size may exceed the number of bodies: five
    // entries with two free count as 3.
    return int(std::count_if(_impl->_bodies.begin(), _impl->_bodies.end(), [](auto& b) { return b.inUse; }));
}

int PhysicsWorld::ColliderCount() const {
    return int(
        std::count_if(_impl->_colliders.begin(), _impl->_colliders.end(), [](auto& c) { return c.inUse; }));
}

uint64_t PhysicsWorld::LibraryAllocationCount() {
    return LibraryAllocations();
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
        // Bullet does not integrate a sleeping body, so without this it would stay where it is
        // until something else woke it.
        _impl->_bodies[body._slot].body->activate(true);
    }
}

void PhysicsWorld::QueuePending(Rigidbody& body) {
    if (body._slot >= 0) {
        _impl->QueuePending(body._slot);
    }
}

Rigidbody* PhysicsWorld::ColliderBody(const Collider& collider) const {
    // Null has two causes: the collider is not registered, or its entry has no body slot and it is
    // static.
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
    // Zero also stands for a body that is registered but not in the world, so it does not prove
    // the body is at rest.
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
    // Kinematic bodies are left out explicitly, because activate(true) forces activation even on
    // them.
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
    // The wheel has a contact to report only once its body has a Bullet vehicle and the wheel an
    // index in it; before that the answer is false.
    return b.vehicle && e.index >= 0 && b.vehicle->getWheelInfo(e.index).m_raycastInfo.m_isInContact;
}

void PhysicsWorld::WheelPose(const WheelCollider& wheel, glm::vec3& position, glm::quat& rotation) const {
    // Written first, so each early return below leaves the caller the object's own pose instead of
    // untouched outputs.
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
