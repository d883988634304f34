#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

/// The build index of the scene `--preview` names: a build index, a scene's name in the build list
/// ("Level7") or a scene file ("scenes/Level7", "assets/scenes/Level7.scene.json"). A file the
/// build list does not hold yet (a level being made) is put in it before the sandboxes, so that it
/// loads like a level. -1 with `error` when nothing matches.
int ResolvePreviewScene(engine::World& world, const std::string& scene, std::string& error);

/// Steps a freshly loaded level by `frameTime` (drawing nothing worth keeping) until its start
/// screen takes a tap, then starts the level as that tap would. False when the scene has no start
/// screen (a sandbox, the splash), which is then shown as it is.
bool StartLevelForPreview(engine::World& world, double frameTime);

} // namespace app
