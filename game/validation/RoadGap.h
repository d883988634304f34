#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

/// Marks a stretch where a path has no road below on purpose — under a bridge that opens, where a
/// crane or drone carries the vehicle — so the content check of road under the paths lets it be.
/// A box in this object's space; path samples inside it are excepted. No effect in play.
class RoadGap : public engine::Component {
public:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{4.0f, 4.0f, 4.0f};

    /// True when a world point lies inside the box.
    bool Contains(const glm::vec3& worldPoint) const;

    static void Reflect(engine::TypeBuilder<RoadGap>& t);
};

} // namespace game
