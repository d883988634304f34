#pragma once

#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A capsule along a local axis (`_direction` 0 = X, 1 = Y, 2 = Z): `_height` is the whole length
/// including both caps; a height below the diameter gives a sphere.
class CapsuleCollider : public Collider {
public:
    /// Centre, radius, whole height and axis in local space. A change rebuilds the shape.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    int Direction() const { return _direction; }
    void SetDirection(int axis);
    /// The shape family.
    ShapeKind Kind() const override { return ShapeKind::Capsule; }

    /// Content fields: _center, _radius, _height, _direction.
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int32_t _direction = 1;
};

} // namespace engine
