#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Boot: records the level range in the preference store and opens the splash scene on the first
/// run, or the level the player is on. Lives for the whole run.
class Initializer : public engine::Component {
public:
    int _totalSceneCount = 0;
    int _firstLevelSceneIndex = 3;

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<Initializer>& t);
};

} // namespace game
