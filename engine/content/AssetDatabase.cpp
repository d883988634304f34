#include "engine/content/AssetDatabase.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

struct AssetDatabase::Entry {
    std::unique_ptr<DataAsset> asset;
    std::unique_ptr<GameObject> prefab;
    Object* Get() const {
        return asset ? static_cast<Object*>(asset.get()) : static_cast<Object*>(prefab.get());
    }
};

namespace {
const char* const EXTENSIONS[] = {".asset.json", ".prefab.json", ".scene.json", ".json"};

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
} // namespace

AssetDatabase::AssetDatabase(std::string root) : _root(std::move(root)) {}
AssetDatabase::~AssetDatabase() {
    Clear();
}

std::optional<std::string> AssetDatabase::Normalize(std::string_view path, std::string& error) const {
    if (path.empty()) {
        error = "empty asset path";
        return std::nullopt;
    }
    fs::path p(std::string{path});
    if (p.is_absolute() || path.front() == '/' || path.front() == '\\' || p.has_root_name()) {
        error = fmt::format("asset path '{}' is absolute; paths are relative to the assets folder", path);
        return std::nullopt;
    }
    fs::path normal = p.lexically_normal();
    std::string s = normal.generic_string();
    if (s == ".." || s.rfind("../", 0) == 0 || s == ".") {
        error = fmt::format("asset path '{}' leaves the assets folder", path);
        return std::nullopt;
    }
    return s;
}

std::string AssetDatabase::FindFile(std::string_view path, std::string& error) const {
    auto normal = Normalize(path, error);
    if (!normal) {
        return {};
    }
    std::error_code ec;
    for (const char* ext : EXTENSIONS) {
        if (EndsWith(*normal, ext) && fs::is_regular_file(fs::path(_root) / *normal, ec)) {
            return *normal;
        }
    }
    for (const char* ext : EXTENSIONS) {
        std::string candidate = *normal + ext;
        if (fs::is_regular_file(fs::path(_root) / candidate, ec)) {
            return candidate;
        }
    }
    error = fmt::format("no asset '{}' in {}", path, _root);
    return {};
}

std::string AssetDatabase::DisplayPath(const std::string& relativePath) const {
    return (fs::path(_root) / relativePath).generic_string();
}

bool AssetDatabase::ReadText(const std::string& relativePath, std::string& out, std::string& error) const {
    std::ifstream in(fs::path(_root) / relativePath, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", DisplayPath(relativePath));
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

Object* AssetDatabase::LoadAsset(std::string_view path, std::string& error) {
    if (auto normal = Normalize(path, error)) {
        if (auto it = _cache.find(*normal); it != _cache.end()) {
            return it->second->Get();
        }
        for (const char* ext : EXTENSIONS) {
            if (auto it = _cache.find(*normal + ext); it != _cache.end()) {
                return it->second->Get();
            }
        }
    } else {
        return nullptr;
    }
    std::string file = FindFile(path, error);
    if (file.empty()) {
        return nullptr;
    }
    if (auto it = _cache.find(file); it != _cache.end()) {
        return it->second->Get();
    }
    if (std::find(_loading.begin(), _loading.end(), file) != _loading.end()) {
        std::string chain;
        for (auto& l : _loading) {
            chain += l + " -> ";
        }
        error = fmt::format("{}: reference cycle: {}{}", DisplayPath(file), chain, file);
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    _loading.push_back(file);
    try {
        if (EndsWith(file, ".prefab.json")) {
            entry->prefab = ContentLoader::BuildPrefab(*this, file);
        } else if (EndsWith(file, ".asset.json")) {
            entry->asset = ContentLoader::BuildDataAsset(*this, file);
        } else {
            _loading.pop_back();
            error = fmt::format("{}: not an asset or prefab file", DisplayPath(file));
            return nullptr;
        }
    } catch (const ContentError& e) {
        _loading.pop_back();
        error = e.what();
        return nullptr;
    }
    _loading.pop_back();
    Object* result = entry->Get();
    _cache[file] = std::move(entry);
    return result;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path, std::string& error) {
    Object* o = LoadAsset(path, error);
    if (!o) {
        return nullptr;
    }
    auto* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        error = fmt::format("'{}' is not a prefab", path);
    }
    return go;
}

DataAsset* AssetDatabase::LoadDataAsset(std::string_view path, std::string& error) {
    Object* o = LoadAsset(path, error);
    if (!o) {
        return nullptr;
    }
    auto* asset = dynamic_cast<DataAsset*>(o);
    if (!asset) {
        error = fmt::format("'{}' is not a data asset", path);
    }
    return asset;
}

void AssetDatabase::AddAsset(std::string path, std::unique_ptr<DataAsset> asset) {
    auto entry = std::make_unique<Entry>();
    std::string name = path.substr(path.find_last_of('/') + 1);
    asset->SetAssetIdentity(path, name.substr(0, name.find('.')));
    entry->asset = std::move(asset);
    _cache[path] = std::move(entry);
}

void AssetDatabase::Clear() {
    // Prefab templates may refer to data assets: drop templates first.
    for (auto& [_, e] : _cache) {
        e->prefab.reset();
    }
    _cache.clear();
}

std::vector<std::string> AssetDatabase::ListFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(_root, ec)) {
        return files;
    }
    for (auto it = fs::recursive_directory_iterator(_root, ec); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_regular_file(ec) && EndsWith(it->path().string(), ".json")) {
            files.push_back(fs::relative(it->path(), _root, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace engine
