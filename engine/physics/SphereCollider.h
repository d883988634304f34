#pragma once

#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A sphere of `_radius` centred on `_center`; the largest axis of the world scale scales it.
class SphereCollider : public Collider {
public:
    /// Centre and radius in local space (the largest world-scale axis applies). A change rebuilds the shape.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// The shape family.
    ShapeKind Kind() const override { return ShapeKind::Sphere; }

    /// Content fields: _center, _radius.
    static void Reflect(TypeBuilder<SphereCollider>& t);

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

} // namespace engine
