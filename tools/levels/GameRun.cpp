/*
 * Runs the game headless on a replay in a child process and gathers what it leaves behind. RunGame
 * makes a temporary folder, points the game's prefs, events, stats and output at it, waits for the
 * child to end, and reads the files into the result before the folder is removed. Failures to
 * start, wait or read the trace go into the result's error, while a non-zero exit of the game is
 * kept as evidence for the caller to judge.
 */
#include "GameRun.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; RunChild passes it on so that the child inherits
// the environment.
extern char** environ;

namespace levels {

namespace {

FrameSpread SpreadOf(const nlohmann::json& j) {
    FrameSpread s;
    // A missing figure falls back to zero, but one of the wrong type throws, which ParseRunFigures
    // catches.
    s.frames = j.value("frames", 0L);
    s.medianUs = j.value("medianUs", 0.0);
    s.p99Us = j.value("p99Us", 0.0);
    s.maxUs = j.value("maxUs", 0.0);
    return s;
}

} // namespace

FrameSpread RunFigures::SceneFrames(int index) const {
    for (auto& [i, spread] : scenes) {
        if (i == index) {
            return spread;
        }
    }
    return {};
}

// The longest load of that scene during play: loads of 12.0 and 15.5 ms give 15.5. A result of -1
// means there was none, which a real load of 0 ms could not say.
double RunFigures::InPlayLoadMs(int index) const {
    double longest = -1.0;
    for (const SceneLoad& load : loads) {
        if (load.index == index && !load.startup) {
            longest = std::max(longest, load.loadMs);
        }
    }
    return longest;
}

double RunFigures::StartupLoadMs(int index) const {
    for (const SceneLoad& load : loads) {
        if (load.startup && load.index == index) {
            return load.loadMs;
        }
    }
    return -1.0;
}

bool ParseRunFigures(const std::string& json, RunFigures& figures, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) {
        error = "the --stats file is not a JSON object";
        return false;
    }
    // at() and get() throw on a missing or mistyped figure, so one handler covers them all.
    // Completions are optional, and only the first one's hash is kept.
    try {
        figures.present = true;
        figures.frames = j.at("frames").get<long>();
        figures.hash = j.at("hash").get<std::string>();
        if (j.contains("completions") && !j["completions"].empty()) {
            figures.completionHash = j["completions"].at(0).at("hash").get<std::string>();
        }
        figures.peakMb = j.at("peakMB").get<double>();
        figures.levelFrames = SpreadOf(j.at("levelFrames"));
        for (const auto& load : j.at("loads")) {
            figures.loads.push_back({load.at("index").get<int>(), load.at("name").get<std::string>(),
                                     load.at("loadMs").get<double>(), load.at("startup").get<bool>()});
        }
        for (const auto& scene : j.at("scenes")) {
            figures.scenes.emplace_back(scene.at("index").get<int>(), SpreadOf(scene));
        }
    } catch (const std::exception& e) {
        error = fmt::format("the --stats file lacks a figure: {}", e.what());
        // Drops what was filled in before the throw, `present` included, so the caller never sees
        // half a set of figures.
        figures = {};
        return false;
    }
    return true;
}

TempFolder::TempFolder() {
    std::string base = (std::filesystem::temp_directory_path() / "clearway-levels-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer. On
    // failure `_path` stays empty, which RunGame tests before using the folder.
    if (char* made = mkdtemp(base.data())) {
        _path = made;
    }
}

TempFolder::~TempFolder() {
    if (!_path.empty()) {
        std::error_code ec;
        // The error_code form reports failure without throwing, as a destructor must not throw.
        std::filesystem::remove_all(_path, ec);
    }
}

// A file that cannot be opened reads as "", which RunGame relies on for files the game did not
// write.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunChild(const std::vector<std::string>& argv, const std::string& outputFile, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order. Standard output must be the file before it is
    // duplicated onto standard error; the other way round, errors would go to the parent's output.
    // Sharing one descriptor also keeps the two streams in the order written.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // posix_spawn takes non-const pointers. They borrow the strings of `argv`, which must
        // outlive the call.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. The first argument is used as a
    // path, with no search of PATH.
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = fmt::format("cannot start '{}': {}", argv[0], std::strerror(rc));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so only other errors give
        // up.
        if (errno != EINTR) {
            error = fmt::format("waiting for '{}' failed: {}", argv[0], std::strerror(errno));
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        // An exit status is 0 to 255, so a negative return can only mean that the child was not
        // started or not waited for.
        return WEXITSTATUS(status);
    }
    // A crash reads as a failed run with its signal in the exit code, as a shell reports it.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::vector<std::pair<std::string, std::string>> VehiclePrefs(const std::string& vehicleClass,
                                                              const std::string& vehicle) {
    if (vehicle.empty()) {
        return {};
    }
    // For class "Car" and vehicle "Van" this sets VehicleUnlockStatusVan to 1 and
    // SelectedVehicleCar to Van.
    return {{"VehicleUnlockStatus" + vehicle, "1"}, {"SelectedVehicle" + vehicleClass, vehicle}};
}

GameRunResult RunGame(const GameRunRequest& request) {
    GameRunResult result;
    TempFolder folder;
    if (folder.Path().empty()) {
        result.error = "cannot make a temporary folder";
        return result;
    }
    const std::string& dir = folder.Path();
    std::vector<std::string> argv = {request.app, "--headless", "--assets", request.assets};
    // A negative scene leaves the option out, so the game picks its own starting scene.
    if (request.scene >= 0) {
        argv.insert(argv.end(), {"--scene", std::to_string(request.scene)});
    }
    argv.insert(argv.end(), {"--replay", request.replay, "--prefs-dir", dir + "/prefs", "--events",
                             dir + "/events.jsonl"});
    if (request.stats) {
        argv.insert(argv.end(), {"--stats", dir + "/stats.json"});
    }
    for (const auto& [key, value] : request.prefs) {
        argv.insert(argv.end(), {"--pref", key + "=" + value});
    }
    std::filesystem::create_directory(dir + "/prefs");
    // The steady clock is not moved by changes to the system time. The span covers starting the
    // child and waiting for it, not reading its files.
    auto start = std::chrono::steady_clock::now();
    int code = RunChild(argv, dir + "/output.txt", result.error);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code < 0) {
        return result;
    }
    result.evidence.exitCode = code;
    result.evidence.output = ReadFile(dir + "/output.txt");
    try {
        result.evidence.events = ReadEventLines(ReadFile(dir + "/events.jsonl"));
    } catch (const std::exception& e) {
        result.error = fmt::format("the run's trace is broken: {}", e.what());
        return result;
    }
    result.evidence.totalScore = TotalScoreOf(ReadFile(dir + "/prefs/prefs.json"));
    std::string stats = ReadFile(dir + "/stats.json");
    std::string statsError;
    // Broken figures are an error only after a clean exit; otherwise the exit code already tells
    // the caller that the run went wrong.
    if (!stats.empty() && !ParseRunFigures(stats, result.figures, statsError) && code == 0) {
        result.error = statsError;
    }
    return result;
}

} // namespace levels
