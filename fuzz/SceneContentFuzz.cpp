// The content loader on an arbitrary scene file, inside the shipped assets folder so that prefab
// and asset references resolve against real content.

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
engine::World* g_world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::World::Settings settings;
    settings.assetsDir = CLEARWAY_ASSETS_DIR;
    g_world = new engine::World(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scene scratch("fuzz", -1, "scenes/Fuzz.scene.json");
    try {
        engine::ContentLoader::BuildSceneFromText(g_world->Assets(), "scenes/Fuzz.scene.json",
                                                  std::move(text), scratch);
    } catch (const engine::ContentError& e) {
        if (std::string_view(e.what()).find("Fuzz.scene.json") == std::string_view::npos &&
            std::string_view(e.what()).find("assets") == std::string_view::npos) {
            __builtin_trap(); // every refusal names a file
        }
    }
    return 0;
}
