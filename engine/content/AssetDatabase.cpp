/*
 * Resolves content paths to files under one root folder, reads their text and caches what was
 * built from them. A request passes through Normalize, the cache and FindFile to ContentLoader,
 * which calls back into the database for whatever the file refers to, so loads nest. A stack of
 * the files being loaded turns a loop of references into an error. The cache owns the built
 * objects; callers hold raw pointers that last until Clear or until AddAsset replaces the entry.
 */
#include "engine/content/AssetDatabase.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/JsonValue.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>

namespace fs = std::filesystem;

namespace engine {

// One cached result. LoadAsset and AddAsset fill one of the two pointers, so Get can hand out
// whichever is set.
struct AssetDatabase::Entry {
    std::unique_ptr<DataAsset> asset;
    std::unique_ptr<GameObject> prefab;
    Object* Get() const {
        return asset ? static_cast<Object*>(asset.get()) : static_cast<Object*>(prefab.get());
    }
};

namespace {
// The order decides in FindFile when several files share a stem: with both hero.asset.json and
// hero.prefab.json on disk, 'hero' finds the asset, while 'hero.prefab' finds the prefab through
// the last entry.
const char* const EXTENSIONS[] = {".asset.json", ".prefab.json", ".scene.json", ".json"};

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
} // namespace

AssetDatabase::AssetDatabase(std::string root) : _root(std::move(root)) {}
AssetDatabase::~AssetDatabase() {
    Clear();
}

// Works on the text alone and does not touch the disk; links are left to InsideRoot. Different
// spellings meet in one form, which the cache lookup relies on: './items/../sword' and 'sword'
// both give 'sword'.
std::optional<std::string> AssetDatabase::Normalize(std::string_view path, std::string& error) const {
    if (path.empty()) {
        error = "empty asset path";
        return std::nullopt;
    }
    if (!IsValidUtf8(path)) {
        error = "asset path is not valid UTF-8";
        return std::nullopt;
    }
    fs::path p(std::string{path});
    // is_absolute is not enough by itself: on Windows 'C:x' has a drive and '/x' has a root, yet
    // neither counts as absolute. A leading backslash is refused on every platform, even where it
    // is an ordinary file name character.
    if (p.is_absolute() || path.front() == '/' || path.front() == '\\' || p.has_root_name()) {
        error = fmt::format("asset path '{}' is absolute; paths are relative to the assets folder", path);
        return std::nullopt;
    }
    fs::path normal = p.lexically_normal();
    std::string s = normal.generic_string();
    // After normalising, a '..' that climbs out stands at the front: 'a/../../b' becomes '../b'
    // and is refused, while 'a/../b' is just 'b' and a file named '..b' passes. '.' is the folder
    // itself, not a file in it.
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
    std::string found;
    for (const char* ext : EXTENSIONS) {
        if (EndsWith(*normal, ext) && fs::is_regular_file(fs::path(_root) / *normal, ec)) {
            found = *normal;
            break;
        }
    }
    for (const char* ext : EXTENSIONS) {
        if (!found.empty()) {
            break;
        }
        std::string candidate = *normal + ext;
        if (fs::is_regular_file(fs::path(_root) / candidate, ec)) {
            found = candidate;
        }
    }
    if (found.empty()) {
        error = fmt::format("no asset '{}' in {}", path, _root);
        return {};
    }
    // is_regular_file follows symbolic links, so the file found may still lie elsewhere.
    if (!InsideRoot(found, error)) {
        return {};
    }
    return found;
}

bool AssetDatabase::InsideRoot(const std::string& relativePath, std::string& error) const {
    // A symbolic link (to the file or to a folder on its way) must not lead out of the folder.
    // Every asset reference finds its file again, so a path seen inside is remembered: resolving
    // it link by link each time was most of the validator's system time.
    if (_insideRoot.count(relativePath)) {
        return true;
    }
    std::error_code ec;
    // The folder itself is resolved once: resolving it for every file read was most of the
    // validator's system time.
    if (_canonicalRoot.empty()) {
        fs::path resolved = fs::canonical(_root, ec);
        if (ec) {
            error = fmt::format("{}: cannot resolve the assets folder: {}", _root, ec.message());
            return false;
        }
        _canonicalRoot = resolved.string();
    }
    const fs::path root(_canonicalRoot);
    fs::path real = fs::canonical(fs::path(_root) / relativePath, ec);
    if (ec) {
        error = fmt::format("{}: cannot resolve the file: {}", DisplayPath(relativePath), ec.message());
        return false;
    }
    // Compared part by part, not as text: with the root /data/assets, the file /data/assets2/x
    // differs at the last part of the root and is refused, though its string begins with the
    // root's.
    auto [rootEnd, realIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) {
        error = fmt::format("{}: leads outside the assets folder through a symbolic link (to {})",
                            DisplayPath(relativePath), real.generic_string());
        return false;
    }
    _insideRoot.insert(relativePath);
    return true;
}

std::string AssetDatabase::DisplayPath(const std::string& relativePath) const {
    return (fs::path(_root) / relativePath).generic_string();
}

// The key is compared as it stands, so it has to be the normalised path with its extension, as
// FindFile returns it.
void AssetDatabase::SetUnsavedText(const std::string& relativePath, std::string text) {
    _unsaved[relativePath] = std::move(text);
}

bool AssetDatabase::ReadText(const std::string& relativePath, std::string& out, std::string& error) const {
    if (auto it = _unsaved.find(relativePath); it != _unsaved.end()) {
        out = it->second;
        return true;
    }
    fs::path file = fs::path(_root) / relativePath;
    std::error_code ec;
    // Asked before InsideRoot, whose call to canonical fails on a missing file and would give a
    // less direct message.
    if (!fs::exists(file, ec)) {
        error = fmt::format("{}: cannot open the file: {}", DisplayPath(relativePath),
                            ec ? ec.message() : std::string("No such file or directory"));
        return false;
    }
    if (!InsideRoot(relativePath, error)) {
        return false;
    }
    if (!fs::is_regular_file(file, ec)) {
        error = fmt::format("{}: not a regular file", DisplayPath(relativePath));
        return false;
    }
    uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        error = fmt::format("{}: cannot read the file: {}", DisplayPath(relativePath), ec.message());
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory. The limit is
    // inclusive: 33554432 bytes pass, one more is refused.
    if (size > MAX_FILE_BYTES) {
        error = fmt::format("{}:1:1: /: the file is {} bytes; content files are limited to {} MiB",
                            DisplayPath(relativePath), size, MAX_FILE_BYTES / (1024 * 1024));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file: {}", DisplayPath(relativePath), std::strerror(errno));
        return false;
    }
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // Fewer bytes than announced means the file shrank or the read failed. An empty file asks for
    // 0 bytes and gets 0, which is success.
    if (in.gcount() != static_cast<std::streamsize>(out.size())) {
        error = fmt::format("{}: the file could not be read whole", DisplayPath(relativePath));
        return false;
    }
    // A file still growing after the size was taken is read as far as that size.
    return true;
}

Object* AssetDatabase::LoadAsset(std::string_view path, std::string& error) {
    if (auto normal = Normalize(path, error)) {
        // The cache comes before the disk to spare repeated requests the file checks, and because
        // an asset from AddAsset needs no file: one added as 'items/sword.asset.json' is found
        // here by 'items/sword'.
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
    // A file on the stack is still being built and not yet cached, so loading it again would
    // recurse without end. If a.prefab.json uses b.prefab.json, which uses a.prefab.json, the
    // chain in the message is 'a.prefab.json -> b.prefab.json -> a.prefab.json'.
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
            // FindFile also finds scenes and plain .json files, which cannot be cached as an asset
            // or a prefab.
            _loading.pop_back();
            error = fmt::format("{}: not an asset or prefab file", DisplayPath(file));
            return nullptr;
        }
    } catch (const ContentError& e) {
        _loading.pop_back();
        error = e.what();
        return nullptr;
    } catch (...) {
        // Anything else (out of memory) still unwinds the chain, or every later load would
        // report a cycle.
        _loading.pop_back();
        throw;
    }
    _loading.pop_back();
    Object* result = entry->Get();
    // Stored only once the build has succeeded, so a failed file is tried afresh at the next
    // request. The key is the file found, so 'hero' and 'hero.asset.json' share one entry.
    _cache[file] = std::move(entry);
    return result;
}

std::vector<std::unique_ptr<GameObject>>
AssetDatabase::BuildSceneRoots(std::string_view path, std::span<const std::string_view> names,
                               std::string& error) {
    const std::string file = FindFile(path, error);
    if (file.empty()) {
        return {};
    }
    try {
        // The trees are not cached; they belong to the caller.
        return ContentLoader::BuildSceneRoots(*this, file, names);
    } catch (const ContentError& e) {
        error = e.what();
        return {};
    }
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
    // The asset's name is the file part up to its first dot: 'items/sword.asset.json' gives
    // 'sword'. Without a slash, npos + 1 wraps to 0 and the whole path is taken.
    std::string name = path.substr(path.find_last_of('/') + 1);
    asset->SetAssetIdentity(path, name.substr(0, name.find('.')));
    entry->asset = std::move(asset);
    _cache[path] = std::move(entry);
}

// Pointers handed out earlier dangle after this. The resolved root and the remembered paths go
// too, so links changed on disk are looked at again; unsaved texts stay.
void AssetDatabase::Clear() {
    // Prefab templates may refer to data assets: drop templates first.
    for (auto& [_, e] : _cache) {
        e->prefab.reset();
    }
    _cache.clear();
    _insideRoot.clear();
    _canonicalRoot.clear();
}

std::vector<std::string> AssetDatabase::ListFiles(std::vector<std::string>* problems) const {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(_root, ec)) {
        return files;
    }
    auto report = [&](std::string problem) {
        Log::Error(problem);
        if (problems) {
            problems->push_back(std::move(problem));
        }
    };
    // Folders are walked one by one so that one that cannot be read is named and skipped.
    // Symbolic links to folders are not followed (a link out of the folder is refused anyway).
    std::vector<fs::path> pending{fs::path(_root)};
    while (!pending.empty()) {
        fs::path dir = std::move(pending.back());
        pending.pop_back();
        fs::directory_iterator it(dir, ec), end;
        if (ec) {
            report(fmt::format("{}: cannot read the folder: {}", dir.generic_string(), ec.message()));
            ec.clear();
            continue;
        }
        for (; it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            std::error_code entryEc;
            // is_directory follows links, so is_symlink is what keeps a link to a parent folder
            // from sending the walk round in circles. Links to files are listed, and InsideRoot
            // judges them when they are read.
            if (it->is_directory(entryEc) && !it->is_symlink(entryEc)) {
                pending.push_back(path);
            } else if (it->is_regular_file(entryEc) && EndsWith(path.string(), ".json")) {
                std::string relative = fs::relative(path, _root, entryEc).generic_string();
                if (!IsValidUtf8(relative)) {
                    report(fmt::format("{}: the file name is not valid UTF-8", path.generic_string()));
                } else {
                    files.push_back(std::move(relative));
                }
            }
        }
        // A failed increment turns the iterator into the end iterator, so the loop stops as if the
        // folder were done; ec tells the two apart. Files listed before the failure are kept.
        if (ec) {
            report(fmt::format("{}: cannot read the folder: {}", dir.generic_string(), ec.message()));
            ec.clear();
        }
    }
    // Directory iteration has no defined order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace engine
