#pragma once

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class AssetDatabase;

/// Base of authored, read-only data records loaded from `*.asset.json`. Each has an asset name:
/// its file name without extensions.
class DataAsset : public Object {
public:
    /// The file name without extensions ("Ambulance" for data/vehicles/Ambulance.asset.json).
    const std::string& AssetName() const { return _assetName; }
    /// The path relative to the assets folder.
    const std::string& AssetPath() const { return _assetPath; }

    /// Called once after every field was read; return false with `error` set to refuse the asset
    /// (the load then fails with that message). A message of the form "/json/pointer: problem" is
    /// reported at the line and column of the value the pointer names.
    virtual bool OnLoaded(std::string& error) { return true; }
    /// Called after a successful OnLoaded: problems that leave the asset usable. Each message of
    /// the form "/json/pointer: problem" is logged as a warning at the value the pointer names.
    virtual void CollectLoadWarnings(std::vector<std::string>& warnings) const {}

    /// Used by loaders and tests that build assets in code.
    void SetAssetIdentity(std::string path, std::string name) {
        _assetPath = std::move(path);
        _assetName = std::move(name);
    }

    /// The database that loaded this asset (null for assets built in code); valid during OnLoaded,
    /// so an asset can read companion files (a texture's PNG) through it.
    AssetDatabase* SourceDatabase() const { return _sourceDatabase; }
    void SetSourceDatabase(AssetDatabase* database) { _sourceDatabase = database; }

private:
    AssetDatabase* _sourceDatabase = nullptr;
    std::string _assetName;
    std::string _assetPath;
};

} // namespace engine
