#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// What a validation run found.
struct ContentValidation {
    /// Every problem, each as `file:line:column: /json/pointer: problem`, in file order.
    std::vector<std::string> problems;
    size_t scenes = 0, prefabs = 0, assets = 0, otherFiles = 0;
    size_t buildListSize = 0;
};

/// Loads every scene, prefab and data asset under `assetsDir` and the build list, going on after a
/// broken file to the next one. Each scene is built in a fresh world with the engine's subsystems
/// (physics included) and a throw-away preference store, then every registered scene check runs on
/// it; errors and warnings logged while a file loads are problems too. It makes its own worlds, so
/// call it while no other World is alive.
ContentValidation ValidateContent(const std::string& assetsDir);

/// One scene of `assetsDir` (a path like "scenes/Level1.scene.json"), built and checked exactly as
/// ValidateContent builds and checks each scene, with the folder's build list; its prefabs and
/// assets are not validated on their own. For tools and fuzzing that look at one level. Makes its
/// own world, like ValidateContent.
ContentValidation ValidateScene(const std::string& assetsDir, const std::string& scenePath);

/// The same for a scene's text not yet saved: built and checked as if `text` were the file at
/// `scenePath` (which need not exist yet), so an editor can show what saving would find.
ContentValidation ValidateSceneText(const std::string& assetsDir, const std::string& scenePath,
                                    const std::string& text);

/// Every SplinePath of one scene (built as the game builds it): its object, its length and, for each
/// control point, the world point and the distance along the path where the curve passes it — the
/// distances road sections and triggers are placed by. False with `out` holding the error when the
/// scene does not load. Makes its own world, like ValidateContent.
bool DescribeScenePaths(const std::string& assetsDir, const std::string& scenePath, std::string& out);

} // namespace engine
