/*
 * Exposes a sphere's centre and radius as content fields; both setters store the new value before
 * calling ShapeChanged, so a rebuild can read it.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

CLEARWAY_REGISTER(SphereCollider);

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("_center", &SphereCollider::_center);
    t.Field("_radius", &SphereCollider::_radius).Range(0.0001, 1.0e6);
}

void SphereCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

} // namespace engine
