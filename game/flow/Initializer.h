#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Boot: records the level range in the preference store and opens the splash scene on the first
/// run, or the level the player is on. Lives for the whole run. The scene count it records is the
/// length of the build list, so adding a level to assets/build.json is all a new level needs.
class Initializer : public engine::Component {
public:
    int _firstLevelSceneIndex = 3;

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<Initializer>& t);
};

} // namespace game
