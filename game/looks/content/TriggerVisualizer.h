#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Marks an object whose trigger volumes the level editor draws; no behaviour in play.
class TriggerVisualizer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TriggerVisualizer>& t) {}
};

} // namespace game
