/*
 * Holds a body's settings and collects the forces, torques and velocities that code asks for
 * between steps. Setters store the value first and then tell the physics world if the body is
 * registered, so they also work on a body outside any world. Force and velocity requests go
 * through NotePending, which marks them as waiting, queues the body and wakes it. The velocity
 * getters prefer a waiting value over the live one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <fmt/core.h>

namespace engine {

CLEARWAY_REGISTER(Rigidbody);

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("_mass", &Rigidbody::_mass).Range(0.0001, 1.0e6);
    t.Field("_useGravity", &Rigidbody::_useGravity);
    t.Field("_isKinematic", &Rigidbody::_isKinematic);
}

// The finite test is needed beside the sign test: NaN <= 0 is false, so NaN would pass, and so
// would infinity. A refused value leaves the old mass in force.
void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error(
            fmt::format("Rigidbody on '{}': mass {} refused (it must be finite and positive)", Name(), mass));
        return;
    }
    _mass = mass;
    if (_physics) {
        _physics->RefreshBodyMass(*this);
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) {
        return;
    }
    _useGravity = useGravity;
    if (_physics) {
        _physics->RefreshBodyGravity(*this);
    }
}

// The early return spares the body a trip out of the simulation and back when nothing changed.
void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) {
        return;
    }
    _isKinematic = kinematic;
    if (_physics) {
        _physics->RefreshBody(*this);
    }
}

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // One NaN added to a pending sum would stay there and spoil every later force, so it is
    // stopped here.
    if (!Finite(force)) {
        Log::Error(fmt::format("Rigidbody on '{}': AddForce with a non-finite vector ignored", Name()));
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        _pendingForce += force;
        break;
    case ForceMode::Impulse:
        _pendingImpulse += force;
        break;
    case ForceMode::VelocityChange:
        // The mass is multiplied in now, so the change can share one sum with the impulses: 3 m/s
        // on a 2 kg body adds 6 N·s.
        _pendingImpulse += force * _mass;
        break;
    }
    NotePending();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Error(fmt::format("Rigidbody on '{}': AddTorque with a non-finite vector ignored", Name()));
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        _pendingTorque += torque;
        break;
    case ForceMode::Impulse:
        _pendingTorqueImpulse += torque;
        break;
    // An angular velocity change needs the inertia; the physics world converts it when applying.
    case ForceMode::VelocityChange:
        // AngularVelocity() returns a waiting value first, so calls before a step add up: at 1
        // rad/s, two changes of 2 about the same axis leave 5 waiting, not 3.
        _pendingAngularVelocity = AngularVelocity() + torque;
        _hasPendingAngularVelocity = true;
        break;
    }
    NotePending();
}

// Impulses still waiting do not show here; only a velocity that was set does.
glm::vec3 Rigidbody::Velocity() const {
    if (_hasPendingVelocity) {
        return _pendingVelocity;
    }
    return _physics ? _physics->BodyVelocity(*this) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Error(fmt::format("Rigidbody on '{}': SetVelocity with a non-finite vector ignored", Name()));
        return;
    }
    _pendingVelocity = velocity;
    _hasPendingVelocity = true;
    NotePending();
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (_hasPendingAngularVelocity) {
        return _pendingAngularVelocity;
    }
    return _physics ? _physics->BodyAngularVelocity(*this) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) {
        Log::Error(
            fmt::format("Rigidbody on '{}': SetAngularVelocity with a non-finite vector ignored", Name()));
        return;
    }
    _pendingAngularVelocity = velocity;
    _hasPendingAngularVelocity = true;
    NotePending();
}

void Rigidbody::NotePending() {
    _hasPending = true;
    if (_physics) {
        _physics->QueuePending(*this);
    }
    WakeUp();
}

bool Rigidbody::IsSleeping() const {
    return _physics && _physics->BodySleeping(*this);
}

void Rigidbody::WakeUp() {
    if (_physics) {
        _physics->WakeBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    // Leaves the world the body joined, not Current(), which may be another one or null by now.
    if (_physics) {
        _physics->RemoveBody(*this);
    }
}

} // namespace engine
