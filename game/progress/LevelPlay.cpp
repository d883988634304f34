#include "game/progress/LevelPlay.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "foundation/scene/SceneUtils.h"
#include "game/progress/LevelRecords.h"
#include "game/progress/LevelVisit.h"

#include <fmt/format.h>

namespace game {

bool LevelPlay::OpenMap() {
    const engine::World* world = engine::World::Current();
    const int map = world ? world->MenuSceneIndex("map") : -1;
    if (map < 0) {
        engine::Log::Warning(
            "LevelPlay: this build has no level map (build.json's \"menus\" has no \"map\")");
        return false;
    }
    // Whatever level was left for the map, coming back to it is a new try at its stars.
    LevelVisit::End();
    tools::SceneUtils::LoadSpecificScene(map);
    return true;
}

void LevelPlay::BackToCampaign() {
    EndMapReplay();
    LevelVisit::End();
    tools::SceneUtils::LoadSpecificScene(LevelRecords::CampaignSceneIndex());
}

bool LevelPlay::PlayFromMap(int buildIndex) {
    if (!LevelRecords::IsUnlocked(buildIndex)) {
        engine::Log::Warning(
            fmt::format("LevelPlay: scene {} is not a level that can be played yet", buildIndex));
        return false;
    }
    // The campaign's own level is played as the campaign, so finishing it moves the campaign on.
    s_mapReplay = buildIndex != LevelRecords::CampaignSceneIndex();
    LevelVisit::End();
    tools::SceneUtils::LoadSpecificScene(buildIndex);
    return true;
}

bool LevelPlay::IsMapReplay() {
    return s_mapReplay;
}

void LevelPlay::EndMapReplay() {
    s_mapReplay = false;
}

} // namespace game
