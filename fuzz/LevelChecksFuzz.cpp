// A whole level on an arbitrary scene file: built in a world with physics, as the validator builds
// it, then every level check run on it. The scene sits in a copy of the shipped assets folder, so
// its prefabs, vehicles and the rest of the catalogue resolve against real content.

#include "engine/content/ContentValidator.h"
#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {
std::string g_root;
constexpr const char* SCENE = "scenes/Fuzz.scene.json";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "clearway-fuzz-level-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    g_root = pattern + "/assets";
    fs::copy(CLEARWAY_ASSETS_DIR, g_root, fs::copy_options::recursive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_root + "/" + SCENE, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::ContentValidation result = engine::ValidateScene(g_root, SCENE);
    for (const std::string& problem : result.problems) {
        // Every problem is placed in a file (the scene or the content it uses).
        if (problem.find(".json") == std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
