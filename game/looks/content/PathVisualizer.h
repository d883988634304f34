#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Marks an object whose paths the level editor draws; no behaviour in play.
class PathVisualizer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PathVisualizer>& t) {}
};

} // namespace game
