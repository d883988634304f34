// Scene loading: the project settings, the build list and loads by build index.

#include "engine/core/World.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/Layers.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

#include <fmt/core.h>
#include <string_view>

namespace engine {

// A file that cannot be read counts as success, while one with a mistake in it is logged and
// returns false. The checks rely on Fail throwing ContentError, since the code after them assumes
// they passed. Names are set as they are read, so a mistake at layer 8 leaves the names already
// given to 6 and 7 in place.
bool World::LoadProjectSettings() {
    std::string text, error;
    if (!_assets->ReadText("project.json", text, error)) {
        return true; // optional: the built-in layer names stand
    }
    try {
        JsonDocument doc = JsonDocument::Parse(_assets->DisplayPath("project.json"), std::move(text));
        if (!doc.Root().is_object()) {
            doc.Fail("", "the project settings must be an object");
        }
        for (const JsonMember& m : doc.Root().Members()) {
            std::string pointer = "/" + EscapePointerSegment(m.key);
            if (m.key != "layers") {
                doc.Fail(pointer, "unknown key '" + std::string(m.key) + "' (use layers)");
            }
            if (!m.value.is_object()) {
                doc.Fail(pointer, "\"layers\" must map layer numbers to names");
            }
            for (const JsonMember& layer : m.value.Members()) {
                std::string at = pointer + "/" + EscapePointerSegment(layer.key);
                // Stays -1 unless the whole key is a number, so that the range check below reports
                // every bad key. "abc" makes stoi throw, and "7x" parses as 7 but uses one
                // character of two.
                int index = -1;
                try {
                    size_t used = 0;
                    index = std::stoi(std::string(layer.key), &used);
                    if (used != layer.key.size()) {
                        index = -1;
                    }
                } catch (...) {
                }
                if (index < 6 || index >= Layers::COUNT) {
                    doc.Fail(at, "project layers are numbered 6 to 31 (0 to 5 are built in)");
                }
                if (!layer.value.is_string() || layer.value.String().empty()) {
                    doc.Fail(at, "a layer name must be a non-empty string");
                }
                // A name may be given again to the layer that already has it, so reading the same
                // settings twice succeeds.
                int existing = Layers::NameToLayer(layer.value.String());
                if (existing >= 0 && existing != index) {
                    doc.Fail(at, fmt::format("layer name '{}' is already layer {}", layer.value.String(),
                                             existing));
                }
                Layers::SetName(index, layer.value.Str());
            }
        }
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

// Checks the whole file into local lists and hands them over only at the end, so a mistake leaves
// the previous build list untouched. Three scenes, two sandboxes and one menu get the indices 0 to
// 2, 3 to 4 and 5.
bool World::LoadBuildList() {
    if (!LoadProjectSettings()) {
        return false;
    }
    std::string text, error;
    if (!_assets->ReadText("build.json", text, error)) {
        Log::Error(error);
        return false;
    }
    try {
        JsonDocument doc = JsonDocument::Parse(_assets->DisplayPath("build.json"), std::move(text));
        if (!doc.Root().is_object() || !doc.Root().contains("scenes") || !doc.Root()["scenes"].is_array()) {
            doc.Fail("", "the build list must be an object with a \"scenes\" list");
        }
        for (const JsonMember& m : doc.Root().Members()) {
            if (m.key != "scenes" && m.key != "sandboxes" && m.key != "menus") {
                doc.Fail("/" + EscapePointerSegment(m.key),
                         "unknown key '" + std::string(m.key) + "' (use scenes, sandboxes and menus)");
            }
        }
        if (doc.Root()["scenes"].size() == 0) {
            // A game with no scenes has nothing to start with: say so here, not at the first load.
            doc.Fail("/scenes", "the build list is empty (list the scenes, the first one starts the game)");
        }
        if (doc.Root().contains("sandboxes") && !doc.Root()["sandboxes"].is_array()) {
            doc.Fail("/sandboxes", "\"sandboxes\" must be a list of scene paths");
        }
        if (doc.Root().contains("menus") && !doc.Root()["menus"].is_object()) {
            doc.Fail("/menus", "\"menus\" must be an object of menu names and scene paths (\"map\": ...)");
        }
        // Sandboxes follow the game's scenes, so adding a level never moves the level range; the
        // named menus come last, so adding one never moves a sandbox either.
        std::vector<std::string> scenes;
        std::vector<std::pair<std::string, int>> menus;
        int sandboxStart = -1;
        const auto addScene = [&](const JsonValue& entry, const std::string& pointer) {
            if (!entry.is_string()) {
                doc.Fail(pointer, "a scene entry must be a path string");
            }
            std::string file = _assets->FindFile(entry.String(), error);
            if (file.empty()) {
                doc.Fail(pointer, error);
            }
            constexpr std::string_view SCENE_EXTENSION = ".scene.json";
            // The length is tested first because the subtraction is unsigned: "a.json" has 6
            // characters against 11, and the wrapped position would make compare throw
            // std::out_of_range, which the ContentError handler does not catch.
            if (file.size() < SCENE_EXTENSION.size() ||
                file.compare(file.size() - SCENE_EXTENSION.size(), SCENE_EXTENSION.size(), SCENE_EXTENSION) !=
                    0) {
                doc.Fail(pointer,
                         fmt::format("'{}' is not a scene (scene files end in {})", file, SCENE_EXTENSION));
            }
            scenes.push_back(file);
        };
        for (const char* key : {"scenes", "sandboxes"}) {
            if (std::string_view(key) == "sandboxes") {
                // Set before the key is looked for, so without sandboxes it still marks the end of
                // the game's scenes. The first menu then has this same index.
                sandboxStart = static_cast<int>(scenes.size());
                if (!doc.Root().contains(key)) {
                    break;
                }
            }
            const JsonValue& list = doc.Root()[key];
            for (size_t i = 0; i < list.size(); ++i) {
                addScene(list[i], "/" + std::string(key) + "/" + std::to_string(i));
            }
        }
        if (doc.Root().contains("menus")) {
            for (const JsonMember& m : doc.Root()["menus"].Members()) {
                // The index is taken before addScene appends, when the list's size is the place
                // the new scene will get.
                menus.emplace_back(std::string(m.key), static_cast<int>(scenes.size()));
                addScene(m.value, "/menus/" + EscapePointerSegment(m.key));
            }
        }
        SetBuildList(std::move(scenes), sandboxStart, std::move(menus));
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

// Only records the request, and PerformPendingLoad carries it out later. True means the index is
// valid, not that the scene loaded. A second call before then replaces the first.
bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::Error(fmt::format("LoadScene: build index {} is not in the build list (0..{})", buildIndex,
                               static_cast<int>(_buildList.size()) - 1));
        return false;
    }
    _pendingLoad = {buildIndex, mode};
    return true;
}

// Loads within the call, so with Single the caller's own scene may be gone on return. A request
// left by LoadScene stays pending.
bool World::LoadSceneImmediate(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::Error(fmt::format("LoadScene: build index {} is not in the build list (0..{})", buildIndex,
                               static_cast<int>(_buildList.size()) - 1));
        return false;
    }
    return DoLoad(buildIndex, mode);
}

int World::ActiveSceneIndex() const {
    return _activeScene ? _activeScene->_buildIndex : -1;
}

void World::PerformPendingLoad() {
    if (_pendingLoad.index < 0) {
        return;
    }
    // Copied and cleared before loading, so that a LoadScene made during the load is kept for the
    // next call instead of being wiped.
    PendingLoad load = _pendingLoad;
    _pendingLoad = {};
    DoLoad(load.index, load.mode);
}

// The callers check the index. There is no way back from a failure: with Single the old scenes are
// already gone, and the new one is still added, empty, and announced to the subsystems, with false
// as the result.
bool World::DoLoad(int buildIndex, LoadSceneMode mode) {
    const std::string path = _buildList[buildIndex];
    if (mode == LoadSceneMode::Single) {
        for (auto& scene : _scenes) {
            // Scenes with build index -2 outlive a Single load, so both this loop and the erase
            // below pass over them.
            if (scene->_buildIndex == -2) {
                continue;
            }
            DestroyAllRoots(*scene);
        }
        // Runs before the erase, so that queued objects are destroyed while their scenes still
        // exist.
        ProcessDestroyQueue();
        std::erase_if(_scenes, [](const std::unique_ptr<Scene>& s) { return s->_buildIndex != -2; });
        _activeScene = nullptr;
        ForEachSubsystem([&](Subsystem& s) { s.OnScenesUnloaded(); });
    }
    // "levels/Forest.scene.json" gives "Forest". Without a slash, npos + 1 wraps to 0 and the
    // whole path is kept. The name ends at the first dot.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    auto scene = std::make_unique<Scene>(name, buildIndex, path);
    _building = scene.get();
    bool ok = true;
    try {
        ContentLoader::BuildScene(*_assets, path, *scene);
        _lastLoadError.clear();
    } catch (const ContentError& e) {
        ok = false;
        _lastLoadError = e.what();
        Log::Error(_lastLoadError);
        // Drops whatever was built before the error, so that half a scene is never activated.
        scene->_roots.clear();
    }
    _building = nullptr;
    // The reference stays valid after the move, since only the owning pointer changes hands.
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !_activeScene) {
        _activeScene = &ref;
    }
    Trace::Write("scene", [&](TraceRecord& r) {
        r.Set("index", buildIndex);
        r.Set("name", std::string_view(ref._name));
        r.Set("mode", mode == LoadSceneMode::Single ? "single" : "additive");
        r.Set("ok", ok);
    });
    // Comes after the scene is listed and the active scene is settled, so code that runs on
    // activation can find both. Subsystems hear of the scene last.
    ActivateScene(ref);
    ForEachSubsystem([&](Subsystem& s) { s.OnSceneLoaded(ref); });
    return ok;
}

} // namespace engine
