#include "engine/content/ContentValidator.h"

#include "engine/EngineSubsystems.h"
#include "engine/audio/BakedClips.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/content/SharedContentCache.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "engine/spline/SplinePath.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <regex>
#include <system_error>
#include <unordered_map>

namespace engine {

namespace {

// The length test must come first because the subtraction is unsigned: for "a.json" (6 characters)
// against ".scene.json" (11) it would wrap round, and compare would throw for a start beyond the
// end.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// True when a message already starts with `file:line:column: `.
bool IsLocated(const std::string& message) {
    // Two numbers must follow the first colon, so "a.scene.json:12:5: text" matches and
    // "a.scene.json: text" does not. Being static, the pattern is compiled once.
    static const std::regex located(R"(^[^\s:][^:]*:\d+:\d+: )");
    return std::regex_search(message, located);
}

/// When a located message wraps another one (`file:line:column: [/pointer: ]file:line:column: ...`),
/// its own place and the wrapped message.
bool SplitNested(const std::string& message, std::string& place, std::string& inner) {
    static const std::regex located(R"(^([^\s:][^:]*:\d+:\d+): )");
    std::smatch m;
    if (!std::regex_search(message, m, located)) {
        return false;
    }
    place = m[1].str();
    std::string rest = message.substr(static_cast<size_t>(m.length(0)));
    if (!IsLocated(rest) && !rest.empty() && rest.front() == '/') {
        size_t colon = rest.find(": ");
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 2);
    }
    if (!IsLocated(rest)) {
        return false;
    }
    inner = std::move(rest);
    return true;
}

/// A problem of a file that another file uses (a prefab a scene instances) reaches the validator once
/// from the file itself and again, wrapped, from every file that uses it. Each wrapped copy becomes a
/// place in one "used by" line under the problem at the file's own line; exact repeats (an asset's
/// warning logged again by each scene's world) are dropped.
std::vector<std::string> GroupNestedProblems(std::vector<std::string> problems) {
    struct Group {
        std::string problem;
        std::vector<std::string> users; // one place per using file
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> byProblem; // a hostile scene can give many thousands
    auto groupOf = [&](const std::string& problem) -> Group& {
        auto [it, added] = byProblem.emplace(problem, groups.size());
        if (added) {
            groups.push_back({problem, {}});
        }
        return groups[it->second];
    };
    for (std::string& problem : problems) {
        std::string outer, innermost;
        const bool nested = SplitNested(problem, outer, innermost);
        if (!nested) {
            innermost = problem;
        }
        for (std::string place, inner; SplitNested(innermost, place, inner);) {
            innermost = std::move(inner);
        }
        Group& g = groupOf(innermost);
        if (!nested) {
            continue;
        }
        const std::string file = outer.substr(0, outer.rfind(':', outer.rfind(':') - 1));
        bool listed = false;
        for (const std::string& user : g.users) {
            listed = listed || user.compare(0, file.size() + 1, file + ":") == 0;
        }
        if (!listed) {
            g.users.push_back(outer);
        }
    }
    std::vector<std::string> out;
    out.reserve(groups.size());
    for (Group& g : groups) {
        if (!g.users.empty()) {
            std::string list;
            for (const std::string& user : g.users) {
                list += (list.empty() ? "" : ", ") + user;
            }
            g.problem += fmt::format("\n    used by {} file{}: {}", g.users.size(),
                                     g.users.size() == 1 ? "" : "s", list);
        }
        out.push_back(std::move(g.problem));
    }
    return out;
}

/// Keeps the warnings and errors logged while one file is checked.
class ProblemSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message, const LogColor*) override {
        if (level != LogLevel::Info) {
            // Stores a copy, since the viewed text need not outlive this call.
            lines.emplace_back(message);
        }
    }
    std::vector<std::string> lines;
};

/// A preference store in a temporary folder that is removed again, so checking a boot scene never
/// touches the player's saved progress.
class ScratchPrefsDir {
public:
    ScratchPrefsDir() {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        std::string pattern =
            (ec ? std::filesystem::path("/tmp") : base).string() + "/clearway-validate-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. When it
        // fails it returns null and _path stays empty, which callers test before they add a
        // Preferences store.
        if (char* made = mkdtemp(pattern.data())) {
            _path = made;
        }
    }
    ~ScratchPrefsDir() {
        if (!_path.empty()) {
            std::error_code ec;
            // This overload reports file system errors through ec instead of throwing, as an
            // exception must not leave a destructor.
            std::filesystem::remove_all(_path, ec);
        }
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

/// The real files of the scratch store without their flushes to the device, which nothing needs
/// from a folder removed at the end of the run: each would make the validator wait on the disk.
class ScratchPrefsFiles final : public PrefsFileSystem {
public:
    ReadResult Read(const std::string& path, size_t maxBytes, std::string& out) override {
        return _posix->Read(path, maxBytes, out);
    }
    bool Exists(const std::string& path) override { return _posix->Exists(path); }
    bool MakeDirectories(const std::string& path) override { return _posix->MakeDirectories(path); }
    int Create(const std::string& path) override { return _posix->Create(path); }
    bool Write(int handle, const std::string& data) override { return _posix->Write(handle, data); }
    bool Sync(int) override { return true; }
    void Close(int handle) override { _posix->Close(handle); }
    bool Rename(const std::string& from, const std::string& to) override { return _posix->Rename(from, to); }
    bool Remove(const std::string& path) override { return _posix->Remove(path); }
    bool SyncDirectory(const std::string&) override { return true; }
    std::vector<std::string> List(const std::string& directory) override { return _posix->List(directory); }
    bool Lock(const std::string& directory) override {
        bool ok = _posix->Lock(directory);
        _problem = _posix->Problem();
        return ok;
    }
    void Unlock() override { _posix->Unlock(); }

private:
    std::unique_ptr<PrefsFileSystem> _posix = PrefsFileSystem::Posix();
};

/// Places a logged message: as it is when it names its place, else at the authored object whose
/// name it quotes, else at the top of the file.
std::string PlaceLogged(const std::string& message, const SceneSource* source, const std::string& file) {
    if (IsLocated(message)) {
        return message;
    }
    if (source) {
        static const std::regex quoted("'([^']+)'");
        // Quoted names are tried from left to right and the first one that belongs to an authored
        // object wins: in "'Speed' missing on 'Gate'", Gate is used if no object is called Speed.
        for (std::sregex_iterator it(message.begin(), message.end(), quoted), end; it != end; ++it) {
            if (const GameObject* object = source->FindAuthored((*it)[1].str())) {
                return source->At(*object, message);
            }
        }
        return source->AtPointer("", message);
    }
    return file + ": " + message;
}

void CheckScene(AssetDatabase& assets, const std::string& file, const std::vector<std::string>& buildList,
                int sandboxStart, const std::string& prefsDir, ContentValidation& result,
                const std::string* unsavedText = nullptr) {
    ProblemSink sink;
    ScopedLogSink scoped(&sink);
    std::unique_ptr<SceneSource> source;
    ContentLoader::CaptureSceneSources([&](std::unique_ptr<SceneSource> s) { source = std::move(s); });
    std::string loadError;
    std::string display;
    {
        World::Settings settings;
        settings.assetsDir = assets.Root();
        settings.sharedAssets = &assets;
        World world(settings);
        display = world.Assets().DisplayPath(file);
        if (unsavedText) {
            world.Assets().SetUnsavedText(file, *unsavedText);
        }
        EngineSubsystems::AddTo(world);
        if (!prefsDir.empty()) {
            // Written in place, with no writer thread to start and join for every scene.
            world.AddSubsystem<Preferences>(prefsDir, std::make_unique<ScratchPrefsFiles>(), false);
        }
        world.LoadProjectSettings();
        // The real build list keeps build indices (and the scene count) as the game sees them.
        std::vector<std::string> scenes = buildList;
        auto at = std::find(scenes.begin(), scenes.end(), file);
        int index = static_cast<int>(at - scenes.begin());
        if (at == scenes.end()) {
            scenes.push_back(file);
        }
        world.SetBuildList(std::move(scenes), sandboxStart);
        size_t before = sink.lines.size();
        bool loaded = false;
        try {
            loaded = world.LoadSceneImmediate(index);
        } catch (const std::exception& e) {
            loadError = display + ": building the scene stopped: " + e.what();
        }
        if (!loaded && loadError.empty()) {
            loadError =
                world.LastLoadError().empty() ? display + ": the scene did not load" : world.LastLoadError();
        }
        std::vector<std::string> logged(sink.lines.begin() + static_cast<long>(before), sink.lines.end());
        for (const std::string& line : logged) {
            if (line != loadError) {
                result.problems.push_back(PlaceLogged(line, source.get(), display));
            }
        }
        if (!loadError.empty()) {
            result.problems.push_back(loadError);
        } else if (source && world.ActiveScene()) {
            sink.lines.clear();
            SceneCheckContext context(world, *world.ActiveScene(), *source, result.problems);
            SceneChecks::RunAll(context);
            // Anything a check's queries logged belongs to the scene too.
            for (const std::string& line : sink.lines) {
                result.problems.push_back(PlaceLogged(line, source.get(), display));
            }
        }
    }
    ContentLoader::CaptureSceneSources(nullptr);
}

/// The clip the build baked from a recipe must be there and hold this very recipe: its header
/// says so, and the samples are not read (the game plays them; the build wrote them from it).
void CheckBakedClip(const SoundRecipe& recipe, const std::string& display, ContentValidation& result) {
    const std::string& folder = BakedClips::Folder();
    if (folder.empty()) {
        return;
    }
    const std::string file = BakedClips::PathFor(folder, recipe.AssetPath());
    BakedClips::Header header;
    std::string error;
    if (!BakedClips::ReadHeader(file, header, error)) {
        result.problems.push_back(
            fmt::format("{}: {} (the build bakes it: build the clearway-sounds target)", display, error));
        return;
    }
    if (header.hash != recipe.RecipeHash() || header.sampleRate != recipe.SampleRate() ||
        std::abs(static_cast<double>(header.count) / header.sampleRate - recipe.Length()) > 1e-9) {
        result.problems.push_back(fmt::format(
            "{}: the baked clip {} was made from another version of this recipe (build the clearway-sounds "
            "target to bake it again)",
            display, file));
    }
}

// Walks up the parents and puts each name in front, giving for example "Root/Bridge/Gate" for Gate
// under Bridge under Root.
std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

} // namespace

bool DescribeScenePaths(const std::string& assetsDir, const std::string& scenePath, std::string& out) {
    // Takes the log output while the scene loads; its lines are not read here, and errors go back
    // through `out` instead.
    ProblemSink sink;
    ScopedLogSink scoped(&sink);
    World::Settings settings;
    settings.assetsDir = assetsDir;
    World world(settings);
    EngineSubsystems::AddTo(world);
    ScratchPrefsDir prefs;
    if (!prefs.Path().empty()) {
        world.AddSubsystem<Preferences>(prefs.Path());
    }
    std::string error;
    std::string file = world.Assets().FindFile(scenePath, error);
    if (file.empty()) {
        out = error.empty() ? "no scene '" + scenePath + "'" : error;
        return false;
    }
    std::vector<std::string> scenes;
    if (world.LoadBuildList()) {
        scenes = world.BuildList();
    } else {
        world.LoadProjectSettings();
    }
    // An unlisted scene is appended, and its index is the list's size before that.
    auto at = std::find(scenes.begin(), scenes.end(), file);
    int index = static_cast<int>(at - scenes.begin());
    if (at == scenes.end()) {
        scenes.push_back(file);
    }
    world.SetBuildList(std::move(scenes));
    if (!world.LoadSceneImmediate(index)) {
        out = world.LastLoadError();
        return false;
    }
    // Starts from empty text so that, after the walk, empty can only mean that no SplinePath was
    // found.
    out.clear();
    world.ForEachObject([&](GameObject& object) {
        for (auto& c : object.Components()) {
            auto* path = dynamic_cast<SplinePath*>(c.get());
            if (!path) {
                continue;
            }
            out += fmt::format("{}: length {:.3f}{}\n", ObjectPath(object), path->Length(),
                               path->Closed() ? ", closed" : "");
            for (size_t i = 0; i < path->Points().size(); ++i) {
                // Control points are stored in the object's local space, while the distance query
                // is given the world point.
                glm::vec3 p = object.GetTransform().TransformPoint(path->Points()[i]);
                out += fmt::format("  point {} at ({:.3f}, {:.3f}, {:.3f}): distance {:.3f}\n", i, p.x, p.y,
                                   p.z, path->GetClosestDistanceAlongPath(p));
            }
        }
    });
    if (out.empty()) {
        out = "no paths in " + world.Assets().DisplayPath(file) + "\n";
    }
    return true;
}

ContentValidation ValidateContent(const std::string& assetsDir) {
    ContentValidation result;
    SharedContentCache shared;
    // Every scene is built in a world of its own, all from one database: the prefabs and data
    // assets are loaded once for the whole run rather than once per scene.
    AssetDatabase assets(assetsDir);
    std::vector<std::string> files, scenes, buildList;
    int sandboxStart = -1;
    {
        ProblemSink sink;
        ScopedLogSink scoped(&sink);
        World::Settings settings;
        settings.assetsDir = assetsDir;
        settings.sharedAssets = &assets;
        World world(settings);
        std::vector<std::string> listProblems;
        files = world.Assets().ListFiles(&listProblems);
        // Folders that could not be read are problems of their own, not of the build list.
        result.problems.insert(result.problems.end(), listProblems.begin(), listProblems.end());
        sink.lines.clear();
        if (files.empty()) {
            result.problems.push_back(assetsDir + ": no content files here");
            return result;
        }
        if (world.LoadBuildList()) {
            buildList = world.BuildList();
            sandboxStart = world.SandboxStartIndex();
        }
        for (const std::string& line : sink.lines) {
            result.problems.push_back(
                IsLocated(line) ? line : world.Assets().DisplayPath("build.json") + ": " + line);
        }
        result.buildListSize = buildList.size();
        for (const auto& file : files) {
            sink.lines.clear();
            std::string error;
            try {
                if (EndsWith(file, ".scene.json")) {
                    scenes.push_back(file);
                    continue;
                }
                if (EndsWith(file, ".prefab.json") || EndsWith(file, ".asset.json")) {
                    Object* loaded = world.Assets().LoadAsset(file, error);
                    if (!loaded) {
                        result.problems.push_back(error);
                    } else if (auto* recipe = dynamic_cast<SoundRecipe*>(loaded)) {
                        CheckBakedClip(*recipe, world.Assets().DisplayPath(file), result);
                    }
                    ++(EndsWith(file, ".prefab.json") ? result.prefabs : result.assets);
                } else if (file != "build.json" && file != "project.json") {
                    // Other JSON (recipes of tools, notes) is parsed for syntax at least.
                    ++result.otherFiles;
                    std::string text;
                    if (!world.Assets().ReadText(file, text, error)) {
                        result.problems.push_back(error);
                    } else {
                        JsonDocument::Parse(world.Assets().DisplayPath(file), std::move(text));
                    }
                }
            } catch (const ContentError& e) {
                result.problems.push_back(e.what());
            } catch (const std::exception& e) {
                result.problems.push_back(world.Assets().DisplayPath(file) + ": " + e.what());
            }
            for (const std::string& line : sink.lines) {
                if (line != error) {
                    result.problems.push_back(
                        IsLocated(line) ? line : world.Assets().DisplayPath(file) + ": " + line);
                }
            }
        }
    }
    ScratchPrefsDir prefs;
    for (const std::string& file : scenes) {
        CheckScene(assets, file, buildList, sandboxStart, prefs.Path(), result);
        ++result.scenes;
    }
    result.problems = GroupNestedProblems(std::move(result.problems));
    return result;
}

namespace {

/// One scene checked as the game would load it, against the real build list; `text` stands in for
/// the file's own when given (an editor's unsaved edit).
ContentValidation ValidateOneScene(const std::string& assetsDir, const std::string& scenePath,
                                   const std::string* text) {
    ContentValidation result;
    std::vector<std::string> buildList;
    int sandboxStart = 0;
    {
        ProblemSink sink;
        ScopedLogSink scoped(&sink);
        World::Settings settings;
        settings.assetsDir = assetsDir;
        World world(settings);
        if (world.LoadBuildList()) {
            buildList = world.BuildList();
            sandboxStart = world.SandboxStartIndex();
        }
    }
    result.buildListSize = buildList.size();
    ScratchPrefsDir prefs;
    AssetDatabase assets(assetsDir);
    CheckScene(assets, scenePath, buildList, sandboxStart, prefs.Path(), result, text);
    result.scenes = 1;
    result.problems = GroupNestedProblems(std::move(result.problems));
    return result;
}

} // namespace

ContentValidation ValidateSceneText(const std::string& assetsDir, const std::string& scenePath,
                                    const std::string& text) {
    return ValidateOneScene(assetsDir, scenePath, &text);
}

ContentValidation ValidateScene(const std::string& assetsDir, const std::string& scenePath) {
    return ValidateOneScene(assetsDir, scenePath, nullptr);
}

} // namespace engine
