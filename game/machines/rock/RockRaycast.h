#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

/// The rock's look for road underneath. A rock found off the road removes itself two seconds later;
/// from then on it never looks again.
class RockRaycast : public engine::Component {
public:
    static constexpr float REMOVAL_DELAY = 2.0f;

    engine::Ref<engine::Transform> _raycastPoint;
    float _rayDistance = 5.0f;
    /// Only for drawing the ray while authoring.
    glm::vec4 _rayColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::LayerMask _pathLayer;

    void CheckPlacementValidity();
    bool IsPathInvalid() const { return _isPathInvalid; }

    static void Reflect(engine::TypeBuilder<RockRaycast>& t);

private:
    bool _isPathInvalid = false;
};

} // namespace game
