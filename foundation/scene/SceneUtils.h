#pragma once

#include "engine/core/World.h"

namespace tools {

/// Scene loading by build index. Loads start now and complete at the end of the frame.
class SceneUtils {
public:
    /// Loads the scene with that build index, replacing the loaded scenes.
    static void LoadSpecificScene(int sceneIndex);
    /// The same with the engine's load mode passed through.
    static void LoadSpecificScene(int sceneIndex, engine::LoadSceneMode loadSceneMode);
    /// Loads the active scene's own build index again (restarts the level).
    static void ReloadScene();
};

} // namespace tools
