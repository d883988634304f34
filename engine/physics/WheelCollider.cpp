/*
 * Keeps a wheel's settings and passes each change of drive, brake or steering to the physics world
 * while the wheel is registered there. Input that is not finite becomes zero instead of being
 * refused, so a bad value releases the control rather than leaving the last one active. Ground
 * contact and pose are read back from the physics world on request.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

CLEARWAY_REGISTER(WheelCollider);

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
    t.Field("_radius", &WheelCollider::_radius).Range(0.01, 100);
    t.Field("_suspensionDistance", &WheelCollider::_suspensionDistance).Range(0.0, 100);
    t.Field("_suspensionStiffness", &WheelCollider::_suspensionStiffness).Range(0.0, 1.0e4);
    t.Field("_dampingCompression", &WheelCollider::_dampingCompression).Range(0.0, 1.0e4);
    t.Field("_dampingRelaxation", &WheelCollider::_dampingRelaxation).Range(0.0, 1.0e4);
    t.Field("_frictionSlip", &WheelCollider::_frictionSlip).Range(0.0, 1.0e4);
    t.Field("_rollInfluence", &WheelCollider::_rollInfluence).Range(0.0, 1.0);
}

void WheelCollider::SetMotorTorque(float torque) {
    _motorTorque = std::isfinite(torque) ? torque : 0.0f;
    if (_physics) {
        _physics->RefreshWheel(*this);
    }
}

void WheelCollider::SetBrakeTorque(float torque) {
    // Negative values become 0 as well: -50 is stored as no braking at all.
    _brakeTorque = std::isfinite(torque) && torque > 0.0f ? torque : 0.0f;
    if (_physics) {
        _physics->RefreshWheel(*this);
    }
}

void WheelCollider::SetSteerAngle(float degrees) {
    _steerAngle = std::isfinite(degrees) ? degrees : 0.0f;
    if (_physics) {
        _physics->RefreshWheel(*this);
    }
}

bool WheelCollider::IsGrounded() const {
    return _physics && _physics->WheelGrounded(*this);
}

// Both outputs are written either way: an unregistered wheel reports its object's own placement,
// without suspension travel, steering or spin.
void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (_physics) {
        _physics->WheelPose(*this, position, rotation);
    } else {
        position = GetTransform().Position();
        rotation = GetTransform().Rotation();
    }
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->AddWheel(*this);
    }
}

void WheelCollider::OnDisable() {
    if (_physics) {
        _physics->RemoveWheel(*this);
    }
}

} // namespace engine
