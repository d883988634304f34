#pragma once

#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

/// A box of `_size` centred on `_center` (both in the object's local space).
class BoxCollider : public Collider {
public:
    /// Centre and size in local space (world scale applies). A change rebuilds the shape.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);
    /// The shape family.
    ShapeKind Kind() const override { return ShapeKind::Box; }

    /// Content fields: _center, _size.
    static void Reflect(TypeBuilder<BoxCollider>& t);

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

} // namespace engine
