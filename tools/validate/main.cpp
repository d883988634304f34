// clearway-validate [ASSETS_DIR]: loads every scene, prefab and data asset and the build list, runs
// the wiring checks on every scene and prints every problem found (exit 1), or a summary (exit 0).
// clearway-validate --list-types: prints the reference of every content type (docs/reference.md).
// clearway-validate --paths SCENE [ASSETS_DIR]: prints every path of a scene with the distance along
// it at each control point.
// clearway-validate --catalogues [ASSETS_DIR]: lists the level content catalogues and their entries.
// clearway-validate --preview SCENE --screenshot FILE [--size WxH] [--as-authored] [ASSETS_DIR]: renders
// a level just started, or any other scene (or with --as-authored, a level too) as authored with the
// looks that show while editing applied, to a PNG (needs a display).

#include "engine/audio/BakedClips.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/TypeReference.h"
#include "engine/log/Log.h"

#include "Catalogues.h"
#include "Preview.h"

#include <exception>
#include <filesystem>
#include <fmt/core.h>
#include <string>

namespace {

int Preview(int argc, char** argv) {
    std::string scene, screenshot, root = "assets";
    int width = 540, height = 960;
    bool asAuthored = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--as-authored") {
            asAuthored = true;
        } else if (a == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            std::string v = argv[++i];
            size_t x = v.find('x');
            try {
                width = std::stoi(v.substr(0, x));
                height = std::stoi(v.substr(x + 1));
            } catch (...) {
                width = height = 0;
            }
            if (x == std::string::npos || width < 64 || height < 64 || width > 8192 || height > 8192) {
                fmt::print(stderr,
                           "clearway-validate: --size needs WIDTHxHEIGHT between 64 and 8192, not '{}'\n", v);
                return 2;
            }
        } else if (scene.empty() && a.rfind("--", 0) != 0) {
            scene = a;
        } else if (a.rfind("--", 0) != 0) {
            root = a;
        } else {
            fmt::print(stderr, "clearway-validate: unknown --preview option '{}'\n", a);
            return 2;
        }
    }
    if (scene.empty() || screenshot.empty()) {
        fmt::print(stderr,
                   "usage: clearway-validate --preview SCENE --screenshot FILE [--size WxH] [--as-authored] "
                   "[ASSETS_DIR]\n");
        return 2;
    }
    std::string error;
    if (!validate::PreviewScene(root, scene, screenshot, width, height, asAuthored, error)) {
        fmt::print(stderr, "clearway-validate: --preview {}: {}\n", scene, error);
        return 1;
    }
    fmt::print("clearway-validate: {} rendered to {}\n", scene, screenshot);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string first = argc >= 2 ? argv[1] : "";
    if (first == "--preview") {
        engine::Log::SetConsoleEnabled(false);
        return Preview(argc, argv);
    }
    if (first == "--catalogues" && argc <= 3) {
        engine::Log::SetConsoleEnabled(false);
        std::string text;
        bool ok = validate::DescribeCatalogues(argc == 3 ? argv[2] : "assets", text);
        fmt::print(ok ? stdout : stderr, "{}", text);
        return ok ? 0 : 1;
    }
    bool paths = first == "--paths" && (argc == 3 || argc == 4);
    if ((argc > 2 && !paths) || first == "--help" || first == "-h" ||
        (first.size() > 1 && first[0] == '-' && first != "--list-types" && !paths)) {
        fmt::print(stderr,
                   "usage: clearway-validate [ASSETS_DIR]\n"
                   "       clearway-validate --list-types\n"
                   "       clearway-validate --paths SCENE [ASSETS_DIR]\n"
                   "       clearway-validate --catalogues [ASSETS_DIR]\n"
                   "       clearway-validate --preview SCENE --screenshot FILE [--size WxH] [--as-authored] "
                   "[ASSETS_DIR]\n");
        return first == "--help" || first == "-h" ? 0 : 2;
    }
    engine::Log::SetConsoleEnabled(false);
    if (paths) {
        std::string text;
        bool ok = engine::DescribeScenePaths(argc == 4 ? argv[3] : "assets", argv[2], text);
        fmt::print(ok ? stdout : stderr, "{}{}", text, ok ? "" : "\n");
        return ok ? 0 : 1;
    }
    if (first == "--list-types") {
        fmt::print("{}", engine::WriteTypeReference());
        return 0;
    }
    std::string root = argc == 2 ? first : "assets";
#ifdef CLEARWAY_BAKED_SOUNDS_DIR
    // With the build's clips at hand, every recipe's clip is checked to be there and current.
    if (std::error_code ec; std::filesystem::is_directory(CLEARWAY_BAKED_SOUNDS_DIR, ec)) {
        engine::BakedClips::SetFolder(CLEARWAY_BAKED_SOUNDS_DIR);
    }
#endif
    try {
        engine::ContentValidation result = engine::ValidateContent(root);
        for (const std::string& problem : result.problems) {
            fmt::print(stderr, "{}\n", problem);
        }
        if (!result.problems.empty()) {
            fmt::print(stderr, "clearway-validate: {} problem{} found\n", result.problems.size(),
                       result.problems.size() == 1 ? "" : "s");
            return 1;
        }
        fmt::print("clearway-validate: {} scenes, {} prefabs, {} data assets, build list of {} — all good\n",
                   result.scenes, result.prefabs, result.assets, result.buildListSize);
        return 0;
    } catch (const std::exception& e) {
        fmt::print(stderr, "clearway-validate: stopped: {}\n", e.what());
        return 1;
    }
}
