// The level kit's prop catalogue is how a designer finds scenery to place: a prop a level uses that
// the catalogue does not list cannot be found again for the next level, and drifts from the kit.

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/looks/content/PropRefsSO.h"

#include <algorithm>
#include <fmt/core.h>
#include <string_view>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

/// The kit's prop catalogue, and the folder whose prefabs are props.
constexpr const char* PROP_CATALOGUE = "data/catalogues/PropRefs";
constexpr std::string_view PROP_FOLDER = "prefabs/scenery/";

void CheckPropsCatalogued(SceneCheckContext& ctx) {
    engine::AssetDatabase& db = ctx.GetWorld().Assets();
    std::string error;
    if (db.FindFile(PROP_CATALOGUE, error).empty()) {
        return; // a content folder without the kit (a test's, a mod's) has nothing to list props in
    }
    auto* catalogue = dynamic_cast<props::PropRefsSO*>(db.LoadAsset(PROP_CATALOGUE, error));
    if (!catalogue) {
        return; // its own load error is reported with the file
    }
    std::vector<const engine::GameObject*> listed;
    for (const auto& entry : catalogue->propSOList) {
        if (entry && entry->propPrefab) {
            listed.push_back(entry->propPrefab.Get());
        }
    }
    std::vector<std::string_view> reported;
    for (const auto& [instance, prefabPath] : ctx.Source().Instances()) {
        std::string_view path = prefabPath;
        if (path.substr(0, PROP_FOLDER.size()) != PROP_FOLDER ||
            std::find(reported.begin(), reported.end(), path) != reported.end()) {
            continue;
        }
        const engine::GameObject* prefab = db.LoadPrefab(prefabPath, error);
        if (!prefab || std::find(listed.begin(), listed.end(), prefab) != listed.end()) {
            continue;
        }
        reported.push_back(path);
        ctx.Report(ctx.Source().At(
            *instance, fmt::format("'{}': the prop '{}' is in no catalogue ({} lists the kit's props); add a "
                                   "PropSO for it to data/catalogues/props and list it there",
                                   instance->Name(), prefabPath, PROP_CATALOGUE)));
    }
}

} // namespace

CLEARWAY_SCENE_CHECK("props in the catalogue", CheckPropsCatalogued);

} // namespace game
