// The level kit's prop catalogue is how a designer finds scenery to place: a prop a level uses that
// the catalogue does not list cannot be found again for the next level, and drifts from the kit.

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/looks/content/PropRefsSO.h"

#include <algorithm>
#include <filesystem>
#include <fmt/core.h>
#include <string_view>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;
namespace fs = std::filesystem;

/// The kit's prop catalogue, and the folder whose prefabs are props.
constexpr const char* PROP_CATALOGUE = "data/catalogues/PropRefs";
constexpr std::string_view PROP_FOLDER = "prefabs/scenery/";
constexpr const char* PROP_ENTRIES = "data/catalogues/props";

/// What the catalogue lists, as prefab paths, with the files it was read from and their times.
struct CatalogueCache {
    std::string root;
    std::vector<std::pair<std::string, fs::file_time_type>> stamps;
    std::vector<std::string> listed;
};

/// The catalogue's own file and each entry's, with their last change: loading the catalogue builds
/// every prop's prefab, which in each scene's fresh world would cost more than all the other checks,
/// so what it lists is kept while none of these files changes.
std::vector<std::pair<std::string, fs::file_time_type>> Stamps(const engine::AssetDatabase& db) {
    std::vector<std::pair<std::string, fs::file_time_type>> stamps;
    std::error_code ec;
    const fs::path root(db.Root());
    const fs::path catalogue = root / (std::string(PROP_CATALOGUE) + ".asset.json");
    stamps.emplace_back(catalogue.string(), fs::last_write_time(catalogue, ec));
    for (fs::directory_iterator it(root / PROP_ENTRIES, ec), end; !ec && it != end; it.increment(ec)) {
        stamps.emplace_back(it->path().string(), it->last_write_time(ec));
    }
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

/// The prefab paths of the props' folder that the catalogue lists; null when the content has no
/// catalogue.
const std::vector<std::string>* CataloguedProps(engine::AssetDatabase& db) {
    static CatalogueCache cache;
    std::string error;
    if (db.FindFile(PROP_CATALOGUE, error).empty()) {
        return nullptr; // a content folder without the kit (a test's, a mod's) has nothing to list props in
    }
    auto stamps = Stamps(db);
    if (cache.root == db.Root() && cache.stamps == stamps) {
        return &cache.listed;
    }
    auto* catalogue = dynamic_cast<props::PropRefsSO*>(db.LoadAsset(PROP_CATALOGUE, error));
    if (!catalogue) {
        return nullptr; // its own load error is reported with the file
    }
    std::vector<const engine::GameObject*> prefabs;
    for (const auto& entry : catalogue->propSOList) {
        if (entry && entry->propPrefab) {
            prefabs.push_back(entry->propPrefab.Get());
        }
    }
    cache = {db.Root(), std::move(stamps), {}};
    for (const std::string& file : db.ListFiles()) {
        const std::string_view path = file;
        constexpr std::string_view SUFFIX = ".prefab.json";
        if (path.substr(0, PROP_FOLDER.size()) != PROP_FOLDER || path.size() < SUFFIX.size() ||
            path.substr(path.size() - SUFFIX.size()) != SUFFIX) {
            continue;
        }
        const std::string prefabPath(path.substr(0, path.size() - SUFFIX.size()));
        const engine::GameObject* prefab = db.LoadPrefab(prefabPath, error);
        if (prefab && std::find(prefabs.begin(), prefabs.end(), prefab) != prefabs.end()) {
            cache.listed.push_back(prefabPath);
        }
    }
    return &cache.listed;
}

void CheckPropsCatalogued(SceneCheckContext& ctx) {
    const std::vector<std::string>* listed = CataloguedProps(ctx.GetWorld().Assets());
    if (!listed) {
        return;
    }
    std::vector<std::string_view> reported;
    for (const auto& [instance, prefabPath] : ctx.Source().Instances()) {
        std::string_view path = prefabPath;
        if (path.substr(0, PROP_FOLDER.size()) != PROP_FOLDER ||
            std::find(listed->begin(), listed->end(), path) != listed->end() ||
            std::find(reported.begin(), reported.end(), path) != reported.end()) {
            continue;
        }
        reported.push_back(path);
        ctx.Report(ctx.Source().At(
            *instance, fmt::format("'{}': the prop '{}' is in no catalogue ({} lists the kit's props); add a "
                                   "PropSO for it to {} and list it there",
                                   instance->Name(), prefabPath, PROP_CATALOGUE, PROP_ENTRIES)));
    }
}

} // namespace

CLEARWAY_SCENE_CHECK("props in the catalogue", CheckPropsCatalogued);

} // namespace game
