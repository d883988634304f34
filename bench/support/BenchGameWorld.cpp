/*
 * Builds a headless game world with its own preferences folder, and offers steps that benchmarks
 * share once a level is loaded. The constructor wires up subsystems, preferences and the build
 * list but loads no scene; the caller does that next. The destructor closes the world before it
 * deletes the folder.
 */
#include "support/BenchGameWorld.h"

#include "engine/EngineSubsystems.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/player/PlayerPathFollower.h"

#include <filesystem>
#include <random>

namespace bench_support {

// The random suffix keeps runs from sharing stored preferences.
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
    // Needs the build list loaded just above, since the count comes from its size.
    prefs->SetInt("TotalSceneCount", static_cast<int>(world->BuildList().size()));
}

BenchGameWorld::~BenchGameWorld() {
    world.reset(); // saves what the run left, then the folder can go
    // With an error code `remove_all` reports a failed delete instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(prefsFolder, ignored);
}

// Moves the pointer a frame ahead of the press. The release is only set here, so it takes effect
// in the caller's next frame.
void TapStartPanel(engine::ScriptedInputSource& input, engine::World& world) {
    input.SetPointer({540.0f, 1100.0f});
    world.Frame(1.0 / 60.0);
    input.SetButton(0, true);
    world.Frame(1.0 / 60.0);
    input.SetButton(0, false);
}

// Needs an active scene with an "Ambulance" that has a follower. The path is set again after the
// move, so the last restart begins with the vehicle at the origin.
void PutVehicleBackAtRoadStart(engine::World& world) {
    auto* follower = world.ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>();
    follower->SetNewPath(follower->Path(), engine::PathEndMode::Stop);
    follower->GetTransform().SetPosition({0, 0, 0});
    follower->SetNewPath(follower->Path(), engine::PathEndMode::Stop);
}

} // namespace bench_support
