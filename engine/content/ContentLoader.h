#pragma once

// Engine-internal: builds scenes, prefab templates and data assets from JSON content.

#include <functional>
#include <memory>
#include <string>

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
    /// Builds the template tree of a `*.prefab.json` file.
    static std::unique_ptr<GameObject> BuildPrefab(AssetDatabase& db, const std::string& relativePath);
    /// Builds a data asset from a `*.asset.json` file.
    static std::unique_ptr<DataAsset> BuildDataAsset(AssetDatabase& db, const std::string& relativePath);
    /// While `sink` is set, every scene BuildScene builds hands it where its objects, components and
    /// overrides were authored (content checks use it to place their problems); null stops.
    static void CaptureSceneSources(std::function<void(std::unique_ptr<SceneSource>)> sink);
};

} // namespace engine
