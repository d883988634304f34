#include "support/BenchGameWorld.h"

#include "engine/EngineSubsystems.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"

#include <filesystem>
#include <random>

namespace bench_support {

std::string TempPrefsFolder(const std::string& prefix) {
    auto d = std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(d);
    return d.string();
}

BenchGameWorld::BenchGameWorld(std::unique_ptr<engine::InputSource> input) {
    engine::Log::SetConsoleEnabled(false);
    engine::World::Settings settings;
    settings.assetsDir = CLEARWAY_ASSETS_DIR;
    world = std::make_unique<engine::World>(settings);
    engine::EngineSubsystems::AddTo(*world, std::move(input));
    prefsFolder = TempPrefsFolder();
    prefs = &world->AddSubsystem<engine::Preferences>(prefsFolder);
    world->LoadBuildList();
    prefs->SetInt("TotalSceneCount", static_cast<int>(world->BuildList().size()));
}

BenchGameWorld::~BenchGameWorld() {
    world.reset(); // saves what the run left, then the folder can go
    std::error_code ignored;
    std::filesystem::remove_all(prefsFolder, ignored);
}

} // namespace bench_support
