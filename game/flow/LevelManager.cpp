#include "game/flow/LevelManager.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/ConstUtils.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"

#include <cstdint>
#include <limits>

namespace game {

void LevelManager::OnAwake() {
    Singleton<LevelManager>::OnAwake();
    _totalSceneCount =
        engine::Prefs::GetInt(ConstUtils::TOTAL_SCENE_COUNT, ConstUtils::DEFAULT_TOTAL_SCENE_COUNT);
    _firstLevelSceneIndex = engine::Prefs::GetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX,
                                                  ConstUtils::DEFAULT_FIRST_LEVEL_SCENE_INDEX);
}

LevelManager::Position LevelManager::CampaignPosition() {
    Position at;
    at.sceneIndex = engine::Prefs::GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX,
                                          ConstUtils::DEFAULT_LAST_PLAYED_SCENE_INDEX);
    at.levelNumber =
        engine::Prefs::GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, ConstUtils::DEFAULT_IN_GAME_LEVEL_COUNT);
    const engine::World* world = engine::World::Current();
    const int active = world ? world->ActiveSceneIndex() : -1;
    if (!engine::Prefs::HasKey(ConstUtils::LAST_PLAYED_SCENE_INDEX) &&
        !engine::Prefs::HasKey(ConstUtils::IN_GAME_LEVEL_COUNT) && LevelRecords::IsLevel(active) &&
        !LevelPlay::IsMapReplay()) {
        at.sceneIndex = active;
        at.levelNumber = active - LevelRecords::FirstLevelSceneIndex() + 1;
    }
    return at;
}

int LevelManager::GetNextSceneIndex() {
    // A sandbox is a test drive, not part of the campaign: it starts over and the progress stays.
    engine::World* world = engine::World::Current();
    if (world && world->IsSandbox(world->ActiveSceneIndex())) {
        return world->ActiveSceneIndex();
    }
    const Position at = CampaignPosition();
    int last = at.sceneIndex;
    int count = at.levelNumber;
    // A stored level outside the level range (a hand-edited store, or one from another build) wraps
    // to the first level like one past the last, so NEXT never asks for a scene the build lacks.
    // The arithmetic is wide because every operand comes from the store.
    const int64_t lastLevel = static_cast<int64_t>(_totalSceneCount) - 1;
    const bool inRange = last >= _firstLevelSceneIndex && last < lastLevel;
    int next = inRange ? last + 1 : _firstLevelSceneIndex;
    engine::Prefs::SetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, next);
    // The level number counts on across wraps; at the top of the range it stays there.
    engine::Prefs::SetInt(ConstUtils::IN_GAME_LEVEL_COUNT,
                          count < std::numeric_limits<int>::max() ? count + 1 : count);
    return next;
}

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
    t.Field("_dontDestroyOnLoad", &LevelManager::_dontDestroyOnLoad);
}

CLEARWAY_REGISTER(LevelManager);

} // namespace game
