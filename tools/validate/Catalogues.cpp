/*
 * Loads the asset files of a content folder into a bare world and writes the catalogues among them
 * as text. DescribeCatalogues offers each loaded asset to Describe once per catalogue type, and
 * the one whose type fits appends its entries to `out`. On failure the same string carries the
 * load errors instead of the listing.
 */
#include "Catalogues.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/looks/content/PathRefsSO.h"
#include "game/looks/content/PropRefsSO.h"
#include "game/looks/content/PuzzleRefsSO.h"
#include "game/looks/content/RoadRefsSO.h"
#include "game/looks/content/SituationRefsSO.h"

#include <fmt/core.h>

namespace validate {

namespace {

// The size test must come first: for a name shorter than the suffix the subtraction would wrap
// round and compare would throw.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Writes one catalogue: its entries, each with the prefab it names.
template <class Refs, class Entry, class Prefab>
bool Describe(const engine::DataAsset* asset, const char* kind,
              const std::vector<engine::Ref<Entry>> Refs::*list, Prefab Entry::*prefab, std::string& out) {
    // The cast decides whether the asset is this kind of catalogue; if not, nothing is written and
    // the caller tries the next kind.
    auto* refs = dynamic_cast<const Refs*>(asset);
    if (!refs) {
        return false;
    }
    const auto& entries = refs->*list;
    out += fmt::format("{} ({}, {} entr{}):\n", asset->AssetPath(), kind, entries.size(),
                       entries.size() == 1 ? "y" : "ies");
    for (const auto& ref : entries) {
        const Entry* entry = ref.Get();
        // An entry or a prefab that does not resolve is still listed, as "(missing)" or "(no
        // prefab)", and does not make the listing fail.
        const engine::GameObject* root = entry ? (entry->*prefab).Get() : nullptr;
        out += fmt::format("  {} -> {}\n", entry ? entry->AssetName() : std::string("(missing)"),
                           root ? root->Name() : std::string("(no prefab)"));
    }
    return true;
}

} // namespace

bool DescribeCatalogues(const std::string& assetsDir, std::string& out) {
    engine::World::Settings settings;
    settings.assetsDir = assetsDir;
    engine::World world(settings);
    world.LoadProjectSettings(); // the layer names prefabs use
    out.clear();
    std::string problems;
    int catalogues = 0;
    for (const std::string& file : world.Assets().ListFiles()) {
        if (!EndsWith(file, ".asset.json")) {
            continue;
        }
        std::string error;
        auto* asset = dynamic_cast<engine::DataAsset*>(world.Assets().LoadAsset(file, error));
        if (!asset) {
            // Only files under a catalogues/ folder count as failures; another asset that does not
            // load is passed over.
            if (!error.empty() && file.find("catalogues/") != std::string::npos) {
                problems += error + "\n";
            }
            continue;
        }
        using namespace game;
        // The || stops at the first type that fits, so an asset is listed and counted once.
        bool listed =
            Describe(asset, "situations", &situations::SituationRefsSO::situationSOList,
                     &situations::SituationSO::situationPrefab, out) ||
            Describe(asset, "roads", &roads::RoadRefsSO::roadSOList, &roads::RoadSO::roadPrefab, out) ||
            Describe(asset, "puzzles", &puzzles::PuzzleRefsSO::puzzleSOList, &puzzles::PuzzleSO::puzzlePrefab,
                     out) ||
            Describe(asset, "props", &props::PropRefsSO::propSOList, &props::PropSO::propPrefab, out) ||
            Describe(asset, "paths", &paths::PathRefsSO::pathSOList, &paths::PathSO::pathPrefab, out);
        catalogues += listed ? 1 : 0;
    }
    if (!problems.empty()) {
        // Replaces whatever was listed so far: the caller gets either the listing or the errors.
        out = problems;
        return false;
    }
    if (catalogues == 0) {
        out = "no content catalogues under " + assetsDir + "\n";
    }
    return true;
}

} // namespace validate
