#pragma once

#include "engine/core/Application.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

/// The command line of `clearway`.
struct AppOptions {
    bool headless = false;
    bool help = false;
    int scene = 0;
    /// A scene named by its file name instead of an index ("RunnerSandbox"); resolved against the
    /// build list once it is read.
    std::string sceneName;
    long frames = -1; ///< -1: run until quit
    std::string assetsDir = "assets";
    std::string prefsDir;
    std::vector<std::pair<std::string, std::string>> prefs; ///< --pref KEY=VALUE, in order
    bool resetProgress = false;
    bool developerKeys = engine::Application::DeveloperBuild(); ///< --developer-keys
    bool flyOver = false;
    std::string eventsFile;
    std::string replayFile;
    std::string recordFile;
    std::string screenshotFile;
    /// --preview: the scene (build index, name or file) whose start is drawn to `screenshotFile`.
    std::string preview;
    /// --fixed-step: a window steps the game by `frameTime` every frame too, paced to the clock.
    bool fixedStep = false;
    std::string statsFile; ///< --stats: frame, load and memory figures written at exit
    int width = 540;
    int height = 960;
    bool gles = false;
    double frameTime = 1.0 / 60.0;
};

/// Parses argv; on a bad option returns nullopt and sets `error`.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error);
/// The --help text.
const char* HelpText();
/// True for a whole number that fits 32 bits ("-12"; not "", "-", "1e3" or "99999999999").
bool IsInteger(const std::string& s);
/// A scene's name from its file: "scenes/sandbox/RunnerSandbox.scene.json" → "RunnerSandbox".
std::string SceneName(const std::string& file);

} // namespace app
