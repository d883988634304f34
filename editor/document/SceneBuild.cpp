/*
 * Puts a scene's text into a world and keeps a temporary folder for the worlds that need one.
 * LoadSceneText hands the text to the asset database, makes sure there is a build list, adds the
 * scene to it and loads that index, turning a failed load or a standard exception into -1 and a
 * message. EmptyView goes the same way with an empty scene.
 */
#include "document/SceneBuild.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace edit {

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::filesystem::path("/tmp") : base).string() + "/clearway-edit-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; on failure _path stays empty and the destructor
    // removes nothing.
    if (char* made = mkdtemp(pattern.data())) {
        _path = made;
    }
}

ScratchFolder::~ScratchFolder() {
    if (!_path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
}

int LoadSceneText(engine::World& world, const std::string& scenePath, const std::string& text,
                  std::string& error) {
    // Set before the load, which would otherwise read the saved file.
    world.Assets().SetUnsavedText(scenePath, text);
    if (!world.LoadBuildList()) {
        world.SetBuildList({});
        world.LoadProjectSettings();
    }
    const int index = world.AddToBuildList(scenePath);
    try {
        if (!world.LoadSceneImmediate(index)) {
            error = world.LastLoadError().empty() ? scenePath + ": the scene did not load"
                                                  : world.LastLoadError();
            return -1;
        }
    } catch (const std::exception& e) {
        error = scenePath + ": building the scene stopped: " + e.what();
        return -1;
    }
    return index;
}

void EmptyView(engine::World& world, const std::string& scenePath) {
    std::string error;
    LoadSceneText(world, scenePath, "{\"objects\": []}", error);
}

} // namespace edit
