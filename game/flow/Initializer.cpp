#include "game/flow/Initializer.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/SceneIndex.h"
#include "game/progress/LevelRecords.h"

#include <fmt/format.h>

namespace game {

namespace {

/// The stored level when it is a level scene of this build, else the first level. A build with
/// fewer levels than the one that stored it (or a hand-edited store) would otherwise open nothing
/// and leave the boot screen up, or reopen boot itself. The counters stay as they are: the next
/// completion wraps as usual.
int LevelToOpen(int stored, int firstLevel) {
    const engine::World* world = engine::World::Current();
    const int sceneCount = world ? world->SandboxStartIndex() : 0;
    if (stored >= firstLevel && stored < sceneCount) {
        return stored;
    }
    engine::Log::Warning(fmt::format("Initializer: the stored level (scene {}) is not a level of this build "
                                     "(levels are scenes {} to {}); opening scene {}",
                                     stored, firstLevel, sceneCount - 1, firstLevel));
    return firstLevel;
}

} // namespace

void Initializer::OnCreate() {
    engine::DontDestroyOnLoad(&GetGameObject());
    engine::World* world = engine::World::Current();
    // The level range ends where the sandboxes begin: the level cycle never runs into them.
    int sceneCount = world ? world->SandboxStartIndex() : 0;
    engine::Prefs::SetInt(ConstUtils::TOTAL_SCENE_COUNT, sceneCount);
    engine::Prefs::SetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX, _firstLevelSceneIndex);
    // A broken or foreign record is named once at start, not when the map first draws it.
    LevelRecords::CheckStore();
    if (engine::Prefs::GetInt(ConstUtils::FIRST_TIME_PLAYING, 0) != 0) {
        const int stored = engine::Prefs::GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX,
                                                 ConstUtils::DEFAULT_LAST_PLAYED_SCENE_INDEX);
        tools::SceneUtils::LoadSpecificScene(LevelToOpen(stored, _firstLevelSceneIndex));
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
