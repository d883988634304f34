/*
 * Finds the scene that --preview asks for and brings its level to the moment play begins.
 * Resolving tries a build index, then a name in the build list, then a file under the content
 * folder, and may add that file to the world's build list. Starting works on a scene already
 * loaded, so the index must be resolved and loaded first.
 */
#include "Preview.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ui/LevelStartPanel.h"

#include <algorithm>
#include <charconv>
#include <fmt/core.h>

namespace app {

namespace {
// Local to this file. Including AppOptions.h here would make calls ambiguous with the function of
// the same name there.
std::string SceneName(const std::string& file) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
}

game::LevelStartPanel* FindStartPanel(engine::World& world) {
    game::LevelStartPanel* found = nullptr;
    // The walk visits every object; the null test keeps the first panel found.
    world.ForEachObject([&](engine::GameObject& object) {
        if (!found) {
            found = object.GetComponent<game::LevelStartPanel>();
        }
    });
    return found;
}
} // namespace

int ResolvePreviewScene(engine::World& world, const std::string& scene, std::string& error) {
    const std::vector<std::string>& list = world.BuildList();
    int index = -1;
    auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    // A fully numeric argument is settled here and never tried as a name. "7b" goes on to the
    // names.
    if (ec == std::errc() && end == scene.data() + scene.size()) {
        if (index < 0 || index >= static_cast<int>(list.size())) {
            error = fmt::format("--preview {}: not in the build list (0..{})", scene,
                                static_cast<int>(list.size()) - 1);
            return -1;
        }
        return index;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (SceneName(list[i]) == scene) {
            return static_cast<int>(i);
        }
    }
    // A file, given from the repository root or from inside the content folder.
    std::string path = scene;
    const std::string root = world.Assets().Root();
    // With root "assets", both "assets/scenes/Level7" and "./assets/scenes/Level7" become
    // "scenes/Level7".
    for (const std::string& prefix : {root + "/", std::string("./") + root + "/"}) {
        if (path.rfind(prefix, 0) == 0) {
            path = path.substr(prefix.size());
            break;
        }
    }
    std::string findError;
    std::string file = world.Assets().FindFile(path, findError);
    if (file.empty()) {
        error =
            fmt::format("--preview {}: {}", scene,
                        findError.empty() ? "no scene of that name in the build list, and no such scene file"
                                          : findError);
        return -1;
    }
    // A listed file keeps its index instead of being inserted twice.
    auto at = std::find(list.begin(), list.end(), file);
    if (at != list.end()) {
        return static_cast<int>(at - list.begin());
    }
    return world.InsertAsLastLevel(file);
}

bool StartLevelForPreview(engine::World& world, double frameTime) {
    game::LevelStartPanel* panel = FindStartPanel(world);
    if (!panel) {
        return false;
    }
    // The start screen takes a tap half a second in, once the fade from black is over; ten seconds
    // is far past any level's.
    const int most = static_cast<int>(10.0 / frameTime);
    // At 1/60 s the limit is 600 frames. A panel that is already ready costs none, and the level
    // is started even when the limit runs out.
    for (int i = 0; i < most && !panel->AcceptsStart(); ++i) {
        world.Frame(frameTime);
    }
    panel->LevelStart();
    return true;
}

} // namespace app
