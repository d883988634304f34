#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;
template <class C> class TypeBuilder;

/// A suspended, driven wheel of the Rigidbody on this object or its nearest ancestor (the chassis).
/// The object's position is the top of the suspension; the wheel hangs up to `_suspensionDistance`
/// below it along the chassis' down axis. The wheel rolls along the chassis' forward (+Z) axis and
/// finds the ground with a ray that skips triggers and the chassis itself.
class WheelCollider : public Component {
public:
    /// Wheel radius and suspension travel (m), as authored.
    float Radius() const { return _radius; }
    float SuspensionDistance() const { return _suspensionDistance; }
    /// Drive torque in N·m (positive drives forward).
    float MotorTorque() const { return _motorTorque; }
    void SetMotorTorque(float torque);
    /// Braking torque in N·m (>= 0).
    float BrakeTorque() const { return _brakeTorque; }
    void SetBrakeTorque(float torque);
    /// Steering in degrees about the chassis' up axis (positive turns right).
    float SteerAngle() const { return _steerAngle; }
    void SetSteerAngle(float degrees);
    /// True when the wheel touched the ground in the last step.
    bool IsGrounded() const;
    /// The wheel's centre and rotation after the last step (its spin included).
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;

    /// Joins its chassis' vehicle (a warning when there is no Rigidbody above).
    void OnEnable() override;
    /// Leaves it.
    void OnDisable() override;

    /// Content fields: _radius, _suspensionDistance, _suspensionStiffness, _dampingCompression,
    /// _dampingRelaxation, _frictionSlip, _rollInfluence.
    static void Reflect(TypeBuilder<WheelCollider>& t);

private:
    friend class PhysicsWorld;

    float _radius = 0.35f;
    float _suspensionDistance = 0.2f;
    float _suspensionStiffness = 20.0f;
    float _dampingCompression = 4.4f;
    float _dampingRelaxation = 2.3f;
    float _frictionSlip = 2.0f;
    float _rollInfluence = 0.1f;
    float _motorTorque = 0.0f;
    float _brakeTorque = 0.0f;
    float _steerAngle = 0.0f;

    PhysicsWorld* _physics = nullptr;
    int _slot = -1;
};

} // namespace engine
