/*
 * Exposes a box's centre and size to content and passes each setter's change to ShapeChanged,
 * which rebuilds the shape when the collider is registered.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

CLEARWAY_REGISTER(BoxCollider);

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("_center", &BoxCollider::_center);
    t.Field("_size", &BoxCollider::_size).Range(0.0001, 1.0e6);
}

void BoxCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

} // namespace engine
