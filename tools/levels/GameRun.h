#pragma once

#include "Expectation.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace levels {

/// The frame step's wall time over a set of frames (µs).
struct FrameSpread {
    long frames = 0;
    double medianUs = 0.0;
    double p99Us = 0.0;
    double maxUs = 0.0;
};

/// One scene load of a run (ms, as the game's --stats measures them).
struct SceneLoad {
    int index = -1;
    std::string name;
    double loadMs = 0.0;
    bool startup = false; ///< the run's first load, made cold before the game's first frame
};

/// The figures the game's --stats file holds.
struct RunFigures {
    bool present = false;
    long frames = 0;
    std::string hash;           ///< at exit
    std::string completionHash; ///< at the run's first level completion (empty when none)
    double peakMb = 0.0;
    FrameSpread levelFrames;
    std::vector<SceneLoad> loads;
    std::vector<std::pair<int, FrameSpread>> scenes; ///< by build index
    /// The spread of that scene's frames (zero frames when it had none).
    FrameSpread SceneFrames(int index) const;
    /// The longest load of that scene the game made in play, leaving out the run's start-up load
    /// (-1 when there was none).
    double InPlayLoadMs(int index) const;
    /// The run's start-up load when it was that scene's (-1 otherwise).
    double StartupLoadMs(int index) const;
};

/// Reads a --stats file's text; false with `error` when it is not one.
bool ParseRunFigures(const std::string& json, RunFigures& figures, std::string& error);

/// A headless run of the game over one replay, from a fresh install.
struct GameRunRequest {
    std::string app;
    std::string assets;
    std::string replay;
    int scene = -1; ///< --scene; -1 starts where the game starts
    /// `--pref KEY=VALUE` before the run, in order (a bought and chosen vehicle).
    std::vector<std::pair<std::string, std::string>> prefs;
    bool stats = true; ///< ask for the --stats figures
};

/// The preferences that make `vehicle` of the class `vehicleClass` owned and chosen, as a fresh
/// install that bought it would hold them; none for an empty vehicle (the class's default).
std::vector<std::pair<std::string, std::string>> VehiclePrefs(const std::string& vehicleClass,
                                                              const std::string& vehicle);

struct GameRunResult {
    RunEvidence evidence;
    RunFigures figures;
    double wallSeconds = 0.0;
    std::string error; ///< the run could not be made or read back (the tool's own failure)
};

/// Runs the game as a child process in a temporary folder of its own (preferences, trace, stats,
/// output), collects what it left and removes the folder.
GameRunResult RunGame(const GameRunRequest& request);

/// Runs `argv` with stdout and stderr into `outputFile`; the exit code, or -1 with `error`.
int RunChild(const std::vector<std::string>& argv, const std::string& outputFile, std::string& error);

/// A temporary folder removed with its contents when this goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

/// Runs `work(i)` for i in [0, count) on `jobs` threads, each taking the next index when it is free.
template <class F> void Parallel(size_t count, int jobs, F&& work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < std::min<int>(jobs, static_cast<int>(count)); ++t) {
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < count;) {
                work(i);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
}

/// The whole text of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);

} // namespace levels
