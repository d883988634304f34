#pragma once

#include "EventTrace.h"
#include "Manifest.h"
#include "SceneObstacles.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace levels {

/// How widely the sweep plays each level.
struct SweepSettings {
    std::string app;
    std::string assets = "assets";
    std::string replays = "tests/replays";
    std::string outDir = "build/sweep"; ///< where the replays of stuck runs and guard hits go
    int jobs = 1;
    double step = 0.5;          ///< seconds between two places of a shifted action
    std::vector<int> rates{60}; ///< frame rates (each divides 60)
    /// Rates other than 60 for the class's default vehicle only (the coarse sweep's saving).
    bool otherRatesDefaultOnly = false;
    bool pairs = true;         ///< also shift each two neighbouring actions together
    double slackSeconds = 6.0; ///< how long a run goes on past the time its base needed
};

/// A level as the sweep sees it.
struct SweepLevel {
    int number = 0;
    int buildIndex = -1;
    const LevelManifest* manifest = nullptr;
    SceneFacts facts;
    std::vector<std::string> only; ///< sweep only these of its vehicles (empty: all)
};

/// What one run of a variant came to. A run that neither completes nor fails is `Waiting` when
/// playing the level's own actions again afterwards still changes that (a control still works), and
/// `Stuck` when none does. `Guard` is a fail the game's stuck guard raised.
enum class RunClass { Complete, Fail, Guard, Waiting, Stuck, Error };

struct RunOutcome {
    RunClass kind = RunClass::Error;
    std::string cause; ///< a fail's cause
    std::string by;
    long frame = -1; ///< the trace frame of the outcome
    std::string error;

    bool Won() const { return kind == RunClass::Complete; }
    /// "complete", "fail RoadLost", "guard", "waiting", "stuck", "error: …".
    std::string Text() const;
};

/// The first outcome of a level in a run's events: its completion or its fail after the level
/// started, else `Waiting` (not yet told apart from `Stuck`); `Error` when the level never started.
RunOutcome FirstOutcome(const std::vector<TraceEntry>& events);

/// A span of winning times. Each edge is known to half the step between samples: it is put midway
/// between the last winning sample and the first losing one, or at the first or last moment tried
/// when the wins reach it.
struct Window {
    double start = 0.0;
    double end = 0.0;
    double width = 0.0;
};

/// The winning window around `recorded` among `samples` (time, won), sorted by time: the unbroken
/// run of wins that holds the sample nearest `recorded`; nothing when that sample lost.
std::optional<Window> WindowAround(const std::vector<std::pair<double, bool>>& samples, double recorded);

/// One action of a level's solution, shifted over the level.
struct ActionReport {
    int number = 0;      ///< 1 = the first action after the start tap
    std::string what;    ///< "press at (170, 288)"
    double recorded = 0; ///< when the solution does it, in seconds after the level started
    bool optional = false;
    bool taught = true; ///< what the level teaches: some moment of it must lose
    std::vector<std::pair<double, RunOutcome>> samples; ///< (time, outcome), by time
    std::optional<Window> window;
    int wins = 0;
    bool winsAtOnce = false; ///< it also wins when done at the first moment it can be
    RunOutcome leftOut;
    RunOutcome twice;
};

/// Two neighbouring actions shifted together.
struct PairReport {
    int first = 0;                ///< the first action's number
    std::optional<Window> window; ///< of the shift, in seconds (0 = as recorded)
    int wins = 0;
    int runs = 0;
};

/// A run that ended with the vehicle stuck, or failed by the stuck guard, and how to see it again.
struct StuckRun {
    std::string variant;
    RunClass kind = RunClass::Stuck;
    std::string replay;  ///< the variant's replay, written to the settings' outDir
    std::string command; ///< the game's command line that plays it
};

/// One level, one vehicle, one frame rate.
struct CaseReport {
    const SweepLevel* level = nullptr;
    std::string vehicle;
    bool defaultVehicle = true;
    int fps = 60;
    std::string solution; ///< the replay swept
    std::string error;    ///< the case could not be swept (broken input)
    RunOutcome base;
    std::vector<ActionReport> actions;
    std::vector<PairReport> pairs;
    RunOutcome noInput;
    RunOutcome firstAtOnce;
    int runs = 0;
    int wins = 0;
    std::map<RunClass, int> counts;
    std::map<std::string, int> failCauses;
    std::vector<StuckRun> stuck;
    /// Ways to win without the skill the level asks for.
    std::vector<std::string> freeWins;
    /// Actions the level does not need although the manifest does not call them optional.
    std::vector<std::string> notNeeded;

    bool AnyWin() const { return wins > 0 || base.Won(); }
    /// The narrowest window of an action that is not optional (nothing when none has one).
    std::optional<double> NarrowestWindow() const;
};

struct SweepResult {
    std::vector<CaseReport> cases;
    std::vector<std::string> brokenInput; ///< located messages: exit 2
    std::vector<std::string> failures;    ///< what fails the sweep: exit 1
    std::vector<std::string> warnings;    ///< what the mends aim at but does not fail it
    double wallSeconds = 0.0;
    int runs = 0;
    double runSeconds = 0.0;        ///< the runs' wall times added up
    double longestRunSeconds = 0.0; ///< the longest run's
};

/// Plays every level's solution with its actions shifted, dropped, doubled and taken away, for each
/// vehicle of the level's class and each frame rate, as child processes of the game.
SweepResult RunSweep(const std::vector<SweepLevel>& levels, const SweepSettings& settings);

/// The sweep's findings as text (every case, every action) or as the Markdown table of windows.
std::string FormatSweep(const SweepResult& result, const SweepSettings& settings, bool markdown);

/// Draws the difficulty curve: for each level in campaign order, the winning window of each action
/// (the default vehicle at 60 frames a second) and the narrowest window over every vehicle, with
/// the 0.5 s line a phone player needs. False with `error` when it cannot be written.
bool WriteSweepChart(const SweepResult& result, const std::string& file, std::string& error);

} // namespace levels
