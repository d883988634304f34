#include "game/flow/Initializer.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/SceneIndex.h"

namespace game {

void Initializer::OnCreate() {
    engine::DontDestroyOnLoad(&GetGameObject());
    engine::World* world = engine::World::Current();
    // The level range ends where the sandboxes begin: the level cycle never runs into them.
    int sceneCount = world ? world->SandboxStartIndex() : 0;
    engine::Prefs::SetInt(ConstUtils::TOTAL_SCENE_COUNT, sceneCount);
    engine::Prefs::SetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX, _firstLevelSceneIndex);
    if (engine::Prefs::GetInt(ConstUtils::FIRST_TIME_PLAYING, 0) != 0) {
        int last = engine::Prefs::GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX,
                                         ConstUtils::DEFAULT_LAST_PLAYED_SCENE_INDEX);
        tools::SceneUtils::LoadSpecificScene(
            last >= _firstLevelSceneIndex && last < sceneCount ? last : _firstLevelSceneIndex);
        return;
    }
    tools::SceneUtils::LoadSpecificScene(SceneIndex::SPLASH);
    engine::Prefs::SetInt(ConstUtils::FIRST_TIME_PLAYING, 1);
}

void Initializer::Reflect(engine::TypeBuilder<Initializer>& t) {
    t.Retired("_totalSceneCount", "the scene count is the length of the build list (build.json)");
    t.Field("_firstLevelSceneIndex", &Initializer::_firstLevelSceneIndex).Range(0, 100000);
}

CLEARWAY_REGISTER(Initializer);

} // namespace game
