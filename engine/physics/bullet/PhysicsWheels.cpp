// Wheels: the vehicles made of a body and its wheel colliders.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// ---- wheels ----

struct PhysicsWorld::Impl::VehicleRaycaster : btVehicleRaycaster {
    Impl* impl;
    int bodySlot;
    VehicleRaycaster(Impl* i, int slot) : impl(i), bodySlot(slot) {}
    // The filter is built anew for each cast, so a layer change on the body takes effect at once.
    // Excluding the body's own slot keeps a wheel from finding its chassis as ground, and null
    // means nothing was hit.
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

void PhysicsWorld::Impl::AddWheel(WheelCollider& w) {
    if (w._slot >= 0 || !w.IsActiveAndEnabled()) {
        return;
    }
    Rigidbody* rb = FindBody(w, nullptr);
    if (!rb) {
        Log::Warning(fmt::format("WheelCollider on '{}' has no Rigidbody on itself or above: it does nothing",
                                 w.Name()));
        return;
    }
    if (rb->_slot < 0) {
        AddBody(*rb);
        // AddBody can register this same wheel; going on would then give it a second slot.
        if (w._slot >= 0) {
            return; // the body picked it up
        }
    }
    int slot = Alloc(_wheels);
    _wheels[slot].wheel = &w;
    _wheels[slot].bodySlot = rb->_slot;
    w._slot = slot;
    w._physics = &_owner;
    // Position in this list becomes the wheel's index when RebuildVehicle runs.
    _bodies[rb->_slot].wheels.push_back(slot);
    RebuildBody(rb->_slot); // the chassis stops sleeping once it has wheels
}

void PhysicsWorld::Impl::RemoveWheel(WheelCollider& w) {
    int slot = w._slot;
    if (slot < 0) {
        return;
    }
    // Read before the entry is reset below, which wipes the body slot and frees the entry for
    // Alloc.
    int bodySlot = _wheels[slot].bodySlot;
    auto& list = _bodies[bodySlot].wheels;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    _wheels[slot] = WheelEntry{};
    w._slot = -1;
    w._physics = nullptr;
    RebuildBody(bodySlot);
}

// Bullet's vehicle can gain wheels but not lose them, so any change builds a new one. With wheels
// 0, 1, 2 and the middle one removed, the last gets index 1 here.
void PhysicsWorld::Impl::RebuildVehicle(int slot) {
    BodyEntry& b = _bodies[slot];
    if (b.vehicle) {
        // The world holds a plain pointer to the vehicle, so it must let go before the vehicle is
        // freed.
        _world->removeVehicle(b.vehicle.get());
        b.vehicle.reset();
    }
    if (b.wheels.empty() || !b.inWorld) {
        return;
    }
    // Kept across rebuilds, since it stores only the slot and looks the layer up per cast.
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
        // World offset turned into the chassis frame: with the chassis at (10,0,0) yawed 90° about
        // Y, a wheel at (12,0,0) gives (0,0,2), two units ahead.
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
        // Metres to centimetres, at least 1: 0.3 gives 30, while 0.005 would give 0.5 and becomes
        // 1.
        info.m_maxSuspensionTravelCm = std::max(1.0f, wheel._suspensionDistance * 100.0f);
        _wheels[w].index = b.vehicle->getNumWheels() - 1;
    }
    _world->addVehicle(b.vehicle.get());
    // A new vehicle starts with no drive, brake or steering, so each wheel's current inputs are
    // applied again.
    for (int w : b.wheels) {
        ApplyWheel(w);
    }
}

void PhysicsWorld::Impl::ApplyWheel(int slot) {
    WheelEntry& e = _wheels[slot];
    BodyEntry& b = _bodies[e.bodySlot];
    if (!b.vehicle || e.index < 0) {
        return;
    }
    WheelCollider& w = *e.wheel;
    // Torque over radius is the force at the tyre: 300 at radius 0.3 gives 1000.
    b.vehicle->applyEngineForce(w._motorTorque / w._radius, e.index);
    b.vehicle->setBrake(w._brakeTorque / w._radius, e.index);
    b.vehicle->setSteeringValue(glm::radians(w._steerAngle), e.index);
    // A sleeping chassis would not respond to the new inputs.
    b.body->activate(true);
}

} // namespace engine
