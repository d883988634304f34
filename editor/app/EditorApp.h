#pragma once

// clearway-edit's window: the level drawn by the game's renderer, Dear ImGui panels over it (the
// hierarchy, the inspector, the kit, the findings), and play mode in the same view.

#include "document/SceneEditor.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class SdlPresentation;
class SceneSource;
class InputRecorder;
} // namespace engine

namespace edit {

struct EditorOptions {
    std::string assets = "assets";
    std::string scene; ///< as given: a build-list name ("Level2") or a path ("scenes/Level2")
    int width = 1280, height = 800;
    std::string screenshot; ///< write the window (panels included) here after `frames` frames and quit
    int frames = 0;         ///< 0: run until closed
    std::string select;     ///< an object to select at start (by name), for pictures
    std::string vehicle;    ///< the vehicle play mode drives (empty: the level's default)
    bool orbit = false;     ///< start with the free orbit camera
    bool play = false;      ///< start in play mode
    std::string self;       ///< this program, to check a text in a child process
};

class EditorApp {
public:
    explicit EditorApp(EditorOptions options);
    ~EditorApp();
    /// Opens the window and the scene and runs until the window closes. The exit code.
    int Run();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// `clearway-edit --check SCENE TEXTFILE [ASSETS]`: prints what the validator finds in TEXTFILE
/// checked as SCENE, one problem a line (the editor runs this beside its window, so that the live
/// findings never stall a frame or share its world).
int CheckSceneText(const std::string& assets, const std::string& scene, const std::string& textFile);

} // namespace edit
