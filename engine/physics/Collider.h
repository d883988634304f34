#pragma once

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
template <class C> class TypeBuilder;

/// Base of every collision shape. A collider belongs to the Rigidbody on its own object or its
/// nearest ancestor (several colliders make one compound body); without one it is static. World
/// scale applies to the shape. A trigger reports OnTriggerEnter / OnTriggerExit instead of pushing.
/// The collider is in the physics world while it is enabled and its object active.
class Collider : public Component {
public:
    /// The shape families the physics world knows.
    enum class ShapeKind { Box, Sphere, Capsule, Mesh };

    /// A trigger reports overlaps and does not push; changing it rebuilds the collider.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    /// The rigid body this collider moves with, or null when it is static.
    Rigidbody* AttachedRigidbody() const;
    /// True while the collider is part of the physics world (false when disabled, inactive or
    /// rejected for bad sizes).
    bool IsRegistered() const { return _slot >= 0; }

    /// The shape family of the concrete collider.
    virtual ShapeKind Kind() const = 0;

    /// Joins the physics world (a trigger around something reports the enter at the next step).
    void OnEnable() override;
    /// Leaves it; the triggers it was in hear their exit at once.
    void OnDisable() override;

    /// Content fields: _isTrigger.
    static void Reflect(TypeBuilder<Collider>& t);

protected:
    /// Rebuilds the shape in the physics world after a size change.
    void ShapeChanged();

    bool _isTrigger = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _physics = nullptr;
    int _slot = -1;
};

} // namespace engine
