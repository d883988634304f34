#pragma once

// Builds the open scene's text in a world exactly as the game builds the saved file: the build
// list keeps its index, so the level sees the same scene count and vehicle class as in play.

#include <string>

namespace engine {
class World;
}

namespace edit {

/// A preference folder for the editor's own worlds, removed again, so building a boot scene or
/// playing a level in the editor never touches the player's saved progress.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

/// Loads `text` as the scene `scenePath` into `world` (its subsystems already added). Returns the
/// build index it loaded at, or -1 with `error` set.
int LoadSceneText(engine::World& world, const std::string& scenePath, const std::string& text,
                  std::string& error);

/// Loads an empty scene in place of the one `world` shows. The level's managers are process-wide
/// singletons, so a check that builds the level in its own world beside a view still holding them
/// would find each of them twice: the window empties its view, checks, and builds it again.
void EmptyView(engine::World& world, const std::string& scenePath);

} // namespace edit
