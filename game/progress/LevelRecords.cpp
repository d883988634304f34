/*
 * Keeps the stars and best score of each level in Prefs and answers which build scenes are levels
 * and which may be played. Levels are the half-open range from FirstLevelSceneIndex to the world's
 * SandboxStartIndex, and the other methods build on that range. Records are keyed by scene name,
 * not build index, so moving a scene within the level range keeps its record. Record values are
 * read through ReadChecked, which turns a bad value into no value and warns once per key.
 */
#include "game/progress/LevelRecords.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/ConstUtils.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace game {

namespace {

constexpr std::string_view SCENE_EXTENSION = ".scene.json";

// Cuts the folders and the scene extension: "levels/Bridge.scene.json" gives "Bridge". A name that
// is nothing but the extension is left whole, so the result is not emptied by the cut.
std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > SCENE_EXTENSION.size() &&
        name.compare(name.size() - SCENE_EXTENSION.size(), SCENE_EXTENSION.size(), SCENE_EXTENSION) == 0) {
        name.resize(name.size() - SCENE_EXTENSION.size());
    }
    return name;
}

/// Keys already warned about in this run: a value read every frame by the map is named once.
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}

} // namespace

void LevelRecords::WarnOnce(const std::string& key, const std::string& problem) {
    // insert reports true only for a new key, so a second, different problem with the same key
    // stays silent until ForgetWarnings.
    if (Warned().insert(key).second) {
        engine::Log::Warning(fmt::format("LevelRecords: the stored '{}' {}; it is ignored", key, problem));
    }
}

void LevelRecords::ForgetWarnings() {
    Warned().clear();
}

// Both bounds are inclusive. A missing key is normal and gives no warning, while a string or an
// out-of-range number is reported and then treated like a missing one.
std::optional<int> LevelRecords::ReadChecked(const std::string& key, int lo, int hi) {
    if (!engine::Prefs::HasKey(key)) {
        return std::nullopt;
    }
    if (engine::Prefs::HoldsString(key)) {
        WarnOnce(key, "holds a string, not a number");
        return std::nullopt;
    }
    const int value = engine::Prefs::GetInt(key, 0);
    if (value < lo || value > hi) {
        WarnOnce(key, fmt::format("is {}, outside {}..{}", value, lo, hi));
        return std::nullopt;
    }
    return value;
}

int LevelRecords::FirstLevelSceneIndex() {
    const int stored = engine::Prefs::GetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX,
                                             ConstUtils::DEFAULT_FIRST_LEVEL_SCENE_INDEX);
    // The boot writes it; a hand-edited store could hold anything, and it indexes the build list.
    const engine::World* world = engine::World::Current();
    // Without a world the end is 0, so no stored index passes and the default is returned.
    const int end = world ? world->SandboxStartIndex() : 0;
    if (stored >= 0 && stored < end) {
        return stored;
    }
    WarnOnce(ConstUtils::FIRST_LEVEL_SCENE_INDEX, fmt::format("is {}, not a scene of this build's {}", stored,
                                                              world ? world->BuildList().size() : 0));
    return ConstUtils::DEFAULT_FIRST_LEVEL_SCENE_INDEX;
}

int LevelRecords::LevelCount() {
    const engine::World* world = engine::World::Current();
    if (!world) {
        return 0;
    }
    // With the first level at 2 and the sandbox at 12 there are 10 levels, indexes 2 to 11. The
    // clamp gives 0 when the first index lies past the sandbox start.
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
    // Current() needs no null check here, since IsLevel is false without a world.
    return StemOf(engine::World::Current()->BuildList()[static_cast<size_t>(buildIndex)]);
}

LevelRecord LevelRecords::Get(int buildIndex) {
    const std::string name = SceneName(buildIndex);
    if (name.empty()) {
        return {};
    }
    LevelRecord record;
    // The lower bound is 1 because no stars means never finished, which is stored as no key at
    // all.
    const std::optional<int> stars = ReadChecked(STARS_KEY + name, 1, MAX_STARS);
    const std::optional<int> score = ReadChecked(BEST_SCORE_KEY + name, 0, MAX_BEST_SCORE);
    // Stars decide whether a record exists: a score alone is dropped, and stars without a usable
    // score read as best score 0.
    if (stars) {
        record.stars = *stars;
        record.bestScore = score.value_or(0);
    } else if (score) {
        WarnOnce(BEST_SCORE_KEY + name, "has no stars beside it (the level reads as never finished)");
    }
    return record;
}

// Stars and score improve independently. With 2 stars and 500 stored, a run of 1 star and 800
// keeps the 2 stars and raises the score to 800.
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
    // A first record replaces whatever was stored (an ignored, broken value included).
    const int newScore = std::clamp(score, 0, MAX_BEST_SCORE);
    // The second test lets a first finish with score 0 still write its key, which the plain
    // comparison would skip.
    if (newScore > old.bestScore || old.stars == 0) {
        engine::Prefs::SetInt(BEST_SCORE_KEY + name, std::max(old.stars == 0 ? 0 : old.bestScore, newScore));
    }
}

void LevelRecords::CheckStore() {
    const engine::World* world = engine::World::Current();
    if (!world) {
        return;
    }
    std::set<std::string> levels;
    for (int i = FirstLevelSceneIndex(); i < world->SandboxStartIndex(); ++i) {
        // Uses the same SceneName that builds the keys, so the suffixes compared below match
        // exactly.
        levels.insert(SceneName(i));
    }
    // "LevelStars" is no prefix of "LevelBestScore" (nor the other way): each key is looked at once.
    for (const char* prefix : {STARS_KEY, BEST_SCORE_KEY}) {
        for (const std::string& key : engine::Prefs::KeysWithPrefix(prefix)) {
            const std::string scene = key.substr(std::char_traits<char>::length(prefix));
            if (!levels.count(scene)) {
                WarnOnce(key, "names a scene that is not a level of this build");
            }
        }
    }
    for (int i = 0; i < LevelCount(); ++i) {
        // Called for its warnings only; the record is discarded.
        Get(FirstLevelSceneIndex() + i);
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
    // A stored index that is not a level in this build falls back to the first level, so callers
    // get a playable scene whenever the build has levels.
    return IsLevel(stored) ? stored : FirstLevelSceneIndex();
}

bool LevelRecords::IsUnlocked(int buildIndex) {
    if (!IsLevel(buildIndex)) {
        return false;
    }
    const int played =
        engine::Prefs::GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, ConstUtils::DEFAULT_IN_GAME_LEVEL_COUNT);
    // With 10 levels, a count of 10 is not yet wrapped and 11 is. After that every level is open,
    // even those beyond the campaign's current scene.
    const bool wrapped = played > LevelCount();
    return Get(buildIndex).Finished() || buildIndex <= CampaignSceneIndex() || wrapped;
}

} // namespace game
