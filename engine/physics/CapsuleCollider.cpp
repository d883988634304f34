/*
 * Exposes the capsule's centre, radius, height and axis to content, and follows each setter's
 * write with ShapeChanged, even when the value is the same.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

CLEARWAY_REGISTER(CapsuleCollider);

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("_center", &CapsuleCollider::_center);
    t.Field("_radius", &CapsuleCollider::_radius).Range(0.0001, 1.0e6);
    // Zero is accepted, unlike for the radius: with radius 0.5 any height below 1.0 already gives
    // a sphere.
    t.Field("_height", &CapsuleCollider::_height).Range(0.0, 1.0e6);
    t.Field("_direction", &CapsuleCollider::_direction).Range(0, 2);
}

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    _direction = axis;
    ShapeChanged();
}

} // namespace engine
