#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class GameObject;
class DataAsset;

/// Loads and caches the content under the assets folder: data assets (`*.asset.json`), prefabs
/// (`*.prefab.json`, kept as inactive template trees) and the text of scene files. Paths are
/// relative to the assets folder, with or without the extension; absolute paths and paths that
/// leave the folder are refused.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The assets folder.
    const std::string& Root() const { return _root; }

    /// Checks and normalises a content path; nullopt with `error` set when it is unsafe.
    std::optional<std::string> Normalize(std::string_view path, std::string& error) const;
    /// Finds the file a content path names, trying the known extensions; "" when there is none.
    std::string FindFile(std::string_view path, std::string& error) const;
    /// Reads a file under the folder (or the unsaved text standing in for it).
    bool ReadText(const std::string& relativePath, std::string& out, std::string& error) const;
    /// Makes ReadText return `text` for that file instead of what is on disk, so a scene an editor
    /// holds unsaved can be built and checked exactly as the saved file would be.
    void SetUnsavedText(const std::string& relativePath, std::string text);

    /// Loads (or returns the cached) asset or prefab the path names: a DataAsset, or the root
    /// GameObject of a prefab template. Null with `error` set on failure.
    Object* LoadAsset(std::string_view path, std::string& error);
    /// The template root of a prefab, or null with `error`.
    GameObject* LoadPrefab(std::string_view path, std::string& error);
    /// A data asset of type T; logs the error and returns null on failure or a type mismatch.
    template <class T> T* Load(std::string_view path);
    DataAsset* LoadDataAsset(std::string_view path, std::string& error);

    /// Builds the root objects of a scene file that have one of these names as templates
    /// outside any world (nothing of theirs runs; references to other objects read as empty), to
    /// read what the scene authored without loading it. Empty with `error` set on failure.
    std::vector<std::unique_ptr<GameObject>>
    BuildSceneRoots(std::string_view path, std::span<const std::string_view> names, std::string& error);
    /// Adds an asset built in code under a path (tests).
    void AddAsset(std::string path, std::unique_ptr<DataAsset> asset);
    /// Forgets every cached asset and template.
    void Clear();
    /// Every content file under the folder (relative paths, sorted). A sub-folder that cannot be
    /// read or a file name that is not UTF-8 is logged as an error (and added to `problems`).
    std::vector<std::string> ListFiles(std::vector<std::string>* problems = nullptr) const;
    /// The largest content file the database reads.
    static constexpr size_t MAX_FILE_BYTES = 32u * 1024 * 1024;

    /// The display form of a file for error messages: the assets folder joined with the path.
    std::string DisplayPath(const std::string& relativePath) const;

private:
    /// False (with `error`) when the file resolves, through symbolic links, outside the folder.
    bool InsideRoot(const std::string& relativePath, std::string& error) const;
    struct Entry;
    std::string _root;
    mutable std::string _canonicalRoot;        // the folder with its links resolved, once needed
    mutable std::set<std::string> _insideRoot; // files already found to resolve inside the folder
    std::map<std::string, std::unique_ptr<Entry>> _cache;
    std::vector<std::string> _loading; // for cycle detection
    std::map<std::string, std::string> _unsaved;
};

} // namespace engine

#include "engine/content/DataAsset.h"
#include "engine/log/Log.h"

namespace engine {
template <class T> T* AssetDatabase::Load(std::string_view path) {
    std::string error;
    DataAsset* asset = LoadDataAsset(path, error);
    if (!asset) {
        Log::Error(error);
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(asset);
    if (!typed) {
        Log::Error("asset '" + std::string(path) + "' is not of the requested type");
    }
    return typed;
}
} // namespace engine
