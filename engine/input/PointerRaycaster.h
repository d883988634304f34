#pragma once

#include "engine/content/FieldTraits.h"
#include "engine/math/Ray.h"

namespace engine {

class GameObject;

/// Finds what a pointer ray touches in the 3D world, for pointer press/drag/release on colliders.
/// The physics module implements it; tests use a fake.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    /// The object of the nearest collider the ray hits within `maxDistance` on a layer in `mask`,
    /// or null.
    virtual GameObject* Raycast(const Ray& ray, float maxDistance, LayerMask mask) = 0;
};

} // namespace engine
