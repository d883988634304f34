// clearway-validate [ASSETS_DIR]: loads every scene, prefab and data asset and the build list, runs
// the wiring checks on every scene and prints every problem found (exit 1), or a summary (exit 0).
// clearway-validate --list-types: prints the reference of every content type (docs/reference.md).
// clearway-validate --paths SCENE [ASSETS_DIR]: prints every path of a scene with the distance along
// it at each control point.

#include "engine/content/ContentValidator.h"
#include "engine/content/TypeReference.h"
#include "engine/log/Log.h"

#include <exception>
#include <fmt/core.h>
#include <string>

int main(int argc, char** argv) {
    std::string first = argc >= 2 ? argv[1] : "";
    bool paths = first == "--paths" && (argc == 3 || argc == 4);
    if ((argc > 2 && !paths) || first == "--help" || first == "-h" ||
        (first.size() > 1 && first[0] == '-' && first != "--list-types" && !paths)) {
        fmt::print(stderr, "usage: clearway-validate [ASSETS_DIR]\n"
                           "       clearway-validate --list-types\n"
                           "       clearway-validate --paths SCENE [ASSETS_DIR]\n");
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
