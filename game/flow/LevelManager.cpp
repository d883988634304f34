/*
 * Reads the scene range from the preference store on awake, then works out each next scene from
 * the last one stored. The range has to be written before this awakes, as Initializer does at
 * boot; otherwise the defaults apply.
 */
#include "game/flow/LevelManager.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/ConstUtils.h"

namespace game {

void LevelManager::OnAwake() {
    Singleton<LevelManager>::OnAwake();
    _totalSceneCount =
        engine::Prefs::GetInt(ConstUtils::TOTAL_SCENE_COUNT, ConstUtils::DEFAULT_TOTAL_SCENE_COUNT);
    _firstLevelSceneIndex = engine::Prefs::GetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX,
                                                  ConstUtils::DEFAULT_FIRST_LEVEL_SCENE_INDEX);
}

int LevelManager::GetNextSceneIndex() {
    // A sandbox is a test drive, not part of the campaign: it starts over and the progress stays.
    engine::World* world = engine::World::Current();
    if (world && world->IsSandbox(world->ActiveSceneIndex())) {
        return world->ActiveSceneIndex();
    }
    int last = engine::Prefs::GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX,
                                     ConstUtils::DEFAULT_LAST_PLAYED_SCENE_INDEX);
    int count =
        engine::Prefs::GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, ConstUtils::DEFAULT_IN_GAME_LEVEL_COUNT);
    // The total is a count, so the last level sits at total - 1. With 23 scenes and first level 3,
    // a last index of 21 leads to 22, and 22 wraps to 3.
    int next = last < _totalSceneCount - 1 ? last + 1 : _firstLevelSceneIndex;
    // Stored before the scene is loaded; Initializer reads this same key to choose the level at
    // the next boot.
    engine::Prefs::SetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, next);
    // Unlike the scene index, this count does not wrap and goes on rising when the levels repeat.
    engine::Prefs::SetInt(ConstUtils::IN_GAME_LEVEL_COUNT, count + 1);
    return next;
}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
    t.Field("_dontDestroyOnLoad", &LevelManager::_dontDestroyOnLoad);
}

CLEARWAY_REGISTER(LevelManager);

} // namespace game
