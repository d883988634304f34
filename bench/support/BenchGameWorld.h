#pragma once

#include <memory>
#include <string>

namespace engine {
class InputSource;
class Preferences;
class ScriptedInputSource;
class World;
} // namespace engine

namespace bench_support {

/// A fresh folder under the system's temporary directory for a benchmark's preferences, so that
/// no run reads or writes the player's own progress.
std::string TempPrefsFolder(const std::string& prefix = "clearway-bench-prefs-");

/// A headless game world over the shipped content: the engine's subsystems (with `input`, or
/// scripted input when null), preferences in a temporary folder, the build list loaded and the
/// level range recorded as the boot scene records it. The preferences folder goes with it.
struct BenchGameWorld {
    explicit BenchGameWorld(std::unique_ptr<engine::InputSource> input = nullptr);
    ~BenchGameWorld();

    std::string prefsFolder;
    std::unique_ptr<engine::World> world;
    engine::Preferences* prefs = nullptr;
};

/// Starts a loaded level as the player does: a tap on the start panel in the middle of the
/// 1080×1920 headless screen, pressed for one frame and released (the release is seen next frame).
void TapStartPanel(engine::ScriptedInputSource& input, engine::World& world);

/// Puts the level's vehicle back at the start of its road, driving it again from there.
void PutVehicleBackAtRoadStart(engine::World& world);

} // namespace bench_support
