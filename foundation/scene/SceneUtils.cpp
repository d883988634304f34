/*
 * Forwards scene loads by build index to the current world, and does nothing when there is none.
 */
#include "foundation/scene/SceneUtils.h"

namespace tools {

void SceneUtils::LoadSpecificScene(int sceneIndex) {
    LoadSpecificScene(sceneIndex, engine::LoadSceneMode::Single);
}

void SceneUtils::LoadSpecificScene(int sceneIndex, engine::LoadSceneMode loadSceneMode) {
    if (engine::World* world = engine::World::Current()) {
        world->LoadScene(sceneIndex, loadSceneMode);
    }
}

void SceneUtils::ReloadScene() {
    if (engine::World* world = engine::World::Current()) {
        // The active index is read at the time of the call, and Single replaces the loaded scenes.
        world->LoadScene(world->ActiveSceneIndex(), engine::LoadSceneMode::Single);
    }
}

} // namespace tools
