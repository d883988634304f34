// clearway-validate [ASSETS_DIR]: loads every scene, prefab and data asset and the build list;
// prints the first error and exits 1, or prints a summary and exits 0.

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <fmt/core.h>
#include <string>

namespace {
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        fmt::print(stderr, "usage: clearway-validate [ASSETS_DIR]\n");
        return argc > 2 ? 2 : 0;
    }
    std::string root = argc == 2 ? argv[1] : "assets";
    engine::Log::SetConsoleEnabled(false);
    engine::RecordingLogSink logs;
    engine::ScopedLogSink scoped(&logs);

    engine::World::Settings settings;
    settings.assetsDir = root;
    engine::World world(settings);
    std::vector<std::string> listProblems;
    auto files = world.Assets().ListFiles(&listProblems);
    if (!listProblems.empty()) {
        fmt::print(stderr, "{}\n", listProblems.front());
        return 1;
    }
    if (files.empty()) {
        fmt::print(stderr, "clearway-validate: no content files in '{}'\n", root);
        return 1;
    }
    if (!world.LoadBuildList()) {
        fmt::print(stderr, "{}\n", logs.lines.empty() ? "cannot read the build list" : logs.lines.back().message);
        return 1;
    }
    size_t scenes = 0, prefabs = 0, assets = 0;
    for (const auto& file : files) {
        std::string error;
        try {
            if (EndsWith(file, ".scene.json")) {
                engine::Scene scratch("validate", -1, file);
                engine::ContentLoader::BuildScene(world.Assets(), file, scratch);
                ++scenes;
            } else if (EndsWith(file, ".prefab.json") || EndsWith(file, ".asset.json")) {
                if (!world.Assets().LoadAsset(file, error)) {
                    fmt::print(stderr, "{}\n", error);
                    return 1;
                }
                ++(EndsWith(file, ".prefab.json") ? prefabs : assets);
            } else if (file != "build.json" && file != "project.json") {
                // Other JSON (recipes of tools, notes) is parsed for syntax at least.
                std::string text;
                if (!world.Assets().ReadText(file, text, error)) {
                    fmt::print(stderr, "{}\n", error);
                    return 1;
                }
                engine::JsonDocument::Parse(world.Assets().DisplayPath(file), std::move(text));
            }
        } catch (const engine::ContentError& e) {
            fmt::print(stderr, "{}\n", e.what());
            return 1;
        }
    }
    fmt::print("clearway-validate: {} scenes, {} prefabs, {} data assets, build list of {} — all good\n", scenes,
               prefabs, assets, world.BuildList().size());
    return 0;
}
