#pragma once

// Engine-internal: builds scenes, prefab templates and data assets from JSON content.

#include <memory>
#include <string>

namespace engine {

class AssetDatabase;
class DataAsset;
class GameObject;
class Scene;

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
};

} // namespace engine
