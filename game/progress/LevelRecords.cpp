#include "game/progress/LevelRecords.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/ConstUtils.h"

#include <algorithm>

namespace game {

namespace {

constexpr std::string_view SCENE_EXTENSION = ".scene.json";

std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > SCENE_EXTENSION.size() &&
        name.compare(name.size() - SCENE_EXTENSION.size(), SCENE_EXTENSION.size(), SCENE_EXTENSION) == 0) {
        name.resize(name.size() - SCENE_EXTENSION.size());
    }
    return name;
}

} // namespace

int LevelRecords::FirstLevelSceneIndex() {
    return engine::Prefs::GetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX,
                                 ConstUtils::DEFAULT_FIRST_LEVEL_SCENE_INDEX);
}

int LevelRecords::LevelCount() {
    const engine::World* world = engine::World::Current();
    if (!world) {
        return 0;
    }
    return std::max(0, world->SandboxStartIndex() - FirstLevelSceneIndex());
}

bool LevelRecords::IsLevel(int buildIndex) {
    const engine::World* world = engine::World::Current();
    return world && buildIndex >= FirstLevelSceneIndex() && buildIndex < world->SandboxStartIndex();
}

std::string LevelRecords::SceneName(int buildIndex) {
    if (!IsLevel(buildIndex)) {
        return {};
    }
    return StemOf(engine::World::Current()->BuildList()[static_cast<size_t>(buildIndex)]);
}

LevelRecord LevelRecords::Get(int buildIndex) {
    const std::string name = SceneName(buildIndex);
    if (name.empty()) {
        return {};
    }
    LevelRecord record;
    const int stars = engine::Prefs::GetInt(STARS_KEY + name, 0);
    const int score = engine::Prefs::GetInt(BEST_SCORE_KEY + name, 0);
    if (stars >= 1 && stars <= MAX_STARS) {
        record.stars = stars;
        record.bestScore = std::max(0, score);
    }
    return record;
}

void LevelRecords::Record(int buildIndex, int stars, int score) {
    const std::string name = SceneName(buildIndex);
    if (name.empty()) {
        return;
    }
    const LevelRecord old = Get(buildIndex);
    const int newStars = std::clamp(stars, 1, MAX_STARS);
    if (newStars > old.stars) {
        engine::Prefs::SetInt(STARS_KEY + name, newStars);
    }
    if (score > old.bestScore || old.stars == 0) {
        engine::Prefs::SetInt(BEST_SCORE_KEY + name, std::max(old.stars == 0 ? 0 : old.bestScore, score));
    }
}

int LevelRecords::TotalStars() {
    int total = 0;
    const int first = FirstLevelSceneIndex();
    for (int i = 0; i < LevelCount(); ++i) {
        total += Get(first + i).stars;
    }
    return total;
}

int LevelRecords::CampaignSceneIndex() {
    const int stored = engine::Prefs::GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX,
                                             ConstUtils::DEFAULT_LAST_PLAYED_SCENE_INDEX);
    return IsLevel(stored) ? stored : FirstLevelSceneIndex();
}

bool LevelRecords::IsUnlocked(int buildIndex) {
    return IsLevel(buildIndex) && (Get(buildIndex).Finished() || buildIndex == CampaignSceneIndex());
}

} // namespace game
