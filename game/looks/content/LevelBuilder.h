#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Marks the root of a level's content: in the level editor, picking any object beneath it selects this root.
class LevelBuilder : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<LevelBuilder>& t) {}
};

} // namespace game
