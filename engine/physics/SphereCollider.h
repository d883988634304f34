#pragma once

#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A sphere of `_radius` centred on `_center`; the largest axis of the world scale scales it.
class SphereCollider : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    ShapeKind Kind() const override { return ShapeKind::Sphere; }

    static void Reflect(TypeBuilder<SphereCollider>& t);

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

} // namespace engine
