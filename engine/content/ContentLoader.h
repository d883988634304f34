#pragma once

// Engine-internal: builds scenes, prefab templates and data assets from JSON content.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase;
class DataAsset;
class GameObject;
class Scene;
class SceneSource;

/// Builds content; every function throws ContentError with a located message on bad input and
/// leaves nothing half-built behind.
class ContentLoader {
public:
    /// Fills `scene` (which must be empty and not live) from a `*.scene.json` file.
    static void BuildScene(AssetDatabase& db, const std::string& relativePath, Scene& scene);
    /// The same from text already in memory; `relativePath` names it in messages.
    static void BuildSceneFromText(AssetDatabase& db, const std::string& relativePath, std::string text,
                                   Scene& scene);
    /// Builds only the root objects of a scene file that have one of these names, as template trees
    /// outside any scene (no lifecycle runs, no checks of required fields): a cheap look at what a
    /// scene authors without building it. A reference to an object left out reads as empty.
    static std::vector<std::unique_ptr<GameObject>> BuildSceneRoots(AssetDatabase& db,
                                                                    const std::string& relativePath,
                                                                    std::span<const std::string_view> names);
    /// Builds the template tree of a `*.prefab.json` file.
    static std::unique_ptr<GameObject> BuildPrefab(AssetDatabase& db, const std::string& relativePath);
    /// Builds a data asset from a `*.asset.json` file.
    static std::unique_ptr<DataAsset> BuildDataAsset(AssetDatabase& db, const std::string& relativePath);
    /// While `sink` is set, every scene BuildScene builds hands it where its objects, components and
    /// overrides were authored (content checks use it to place their problems); null stops.
    static void CaptureSceneSources(std::function<void(std::unique_ptr<SceneSource>)> sink);
};

} // namespace engine
