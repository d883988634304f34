#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
template <class C> class TypeBuilder;

/// How AddForce / AddTorque apply their vector.
enum class ForceMode {
    Force = 0,          ///< a force over the next step (N)
    Impulse = 1,        ///< an instant change of momentum (N·s)
    VelocityChange = 2, ///< an instant change of velocity, whatever the mass
};

/// Makes the colliders of this object and its descendants one physical body. A dynamic body is moved
/// by the simulation and writes its placement back to the transform after each step; a kinematic
/// body follows its transform (and so its parent) and pushes dynamic bodies without being pushed.
/// Setting the transform of a dynamic body by code teleports it (its velocity is cleared); when code
/// stops moving it, it rests, falls and tumbles physically again.
class Rigidbody : public Component {
public:
    /// Mass in kg (> 0).
    float Mass() const { return _mass; }
    /// Refuses values that are not finite and positive (logs an error).
    void SetMass(float mass);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return _isKinematic; }
    /// Switches between kinematic and dynamic at run time; a body made dynamic starts at rest.
    void SetKinematic(bool kinematic);

    /// Adds a force or an impulse at the centre of mass (wakes the body). Applied at the next step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Adds a torque or an angular impulse (wakes the body). Applied at the next step.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Linear velocity (m/s); a velocity set this frame reads back at once.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    /// Angular velocity (radians/s about world axes).
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    /// True while the simulation has put the body to sleep.
    bool IsSleeping() const;
    /// Wakes the body.
    void WakeUp();

    /// Joins the physics world, taking the colliders below it that have no nearer body.
    void OnEnable() override;
    /// Leaves it; its colliders fall to the next body up or become static.
    void OnDisable() override;

    /// Content fields: _mass, _useGravity, _isKinematic.
    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    // Queues the pending forces for the next step and wakes the body.
    void NotePending();

    float _mass = 1.0f;
    bool _useGravity = true;
    bool _isKinematic = false;

    // Set while registered with a physics world.
    PhysicsWorld* _physics = nullptr;
    int _slot = -1;
    // Applied at the next step, after any teleport of this frame.
    glm::vec3 _pendingImpulse{0.0f};
    glm::vec3 _pendingTorqueImpulse{0.0f};
    glm::vec3 _pendingForce{0.0f};
    glm::vec3 _pendingTorque{0.0f};
    glm::vec3 _pendingVelocity{0.0f};
    glm::vec3 _pendingAngularVelocity{0.0f};
    bool _hasPendingVelocity = false;
    bool _hasPendingAngularVelocity = false;
    bool _hasPending = false;
};

} // namespace engine
