/*
 * Runs the real levels tool as a separate process on a temporary copy of the Level 1 files, and
 * checks its exit code and printed report. The first test shifts a press in a replay and follows
 * it from the reported divergence through an update to a passing run; the second checks that bad
 * input is refused before any level is played. The exit codes tell the cases apart: 0 for a pass,
 * 1 for a mismatch, 2 for a refusal.
 */
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>

using namespace testing_support;

namespace {

// A file that cannot be opened gives an empty string, which is why the first test asserts that its
// manifest and trace are not empty.
std::string Source(const std::string& relative) {
    std::ifstream in(std::string(CLEARWAY_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Paths are quoted for the shell, but extra is appended as it is, so it can hold several arguments
// and must begin with a space.
ProcessResult Levels(const TempDir& dir, const std::string& extra = "") {
    return RunProcess(ShellQuote(CLEARWAY_LEVELS_PATH) + " --app " + ShellQuote(CLEARWAY_APP_PATH) +
                      " --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) + " --levels " +
                      ShellQuote(dir.Path() + "/levels") + " --replays " +
                      ShellQuote(dir.Path() + "/replays") + " -j 2" + extra);
}

TEST(LevelsToolTest, APressMadeLaterIsReportedWithTheLevelTheFrameAndTheEvent) {
    TempDir dir;
    const std::string manifest = Source("tests/levels/Level1.level.json");
    const std::string trace = Source("tests/levels/expected/level1-solution.trace");
    ASSERT_FALSE(manifest.empty());
    ASSERT_FALSE(trace.empty());
    dir.Write("levels/Level1.level.json", manifest);
    dir.Write("levels/expected/level1-solution.trace", trace);
    // The failure replay has no expected trace in this copy.
    dir.Write("replays/level1-bridge-raised-under-vehicle.replay.json",
              Source("tests/replays/level1-bridge-raised-under-vehicle.replay.json"));

    // The press at the bridge comes a second later: the vehicle waits that much longer.
    std::string replay = Source("tests/replays/level1-solution.replay.json");
    // The first wait grows from 420 to 480 and the second shrinks from 700 to 640, so the press
    // moves by 60 frames while the two together stay at 1120. Old and new texts are all 15
    // characters long, so the positions found here stay valid after either replacement.
    size_t wait = replay.find(R"({"repeat": 420})");
    size_t after = replay.find(R"({"repeat": 700})");
    ASSERT_NE(wait, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    replay.replace(after, 15, R"({"repeat": 640})");
    replay.replace(wait, 15, R"({"repeat": 480})");
    dir.Write("replays/level1-solution.replay.json", replay);

    std::smatch press;
    // The expected frame and sender are read from the trace and the title from the manifest, so
    // the report below follows the level's data. A press expected at frame 500 would have to be
    // reported as got at frame 560.
    ASSERT_TRUE(std::regex_search(trace, press, std::regex(R"((\d+) event OnPushButtonPressed (\S+))")));
    const int pressFrame = std::stoi(press[1]);
    std::smatch title;
    ASSERT_TRUE(std::regex_search(manifest, title, std::regex(R"re("title": "([^"]+)")re")));

    ProcessResult r = Levels(dir);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string report = "Level 1 \"" + std::string(title[1]) +
                               "\" solution (level1-solution.replay.json): diverged at frame " +
                               std::to_string(pressFrame) + ": expected OnPushButtonPressed from " +
                               std::string(press[2]) + ", got OnPushButtonPressed from " +
                               std::string(press[2]) + " at frame " + std::to_string(pressFrame + 60);
    EXPECT_NE(r.output.find(report), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("there is no expected trace " + dir.Path() +
                            "/levels/expected/level1-bridge-raised-under-vehicle.trace; run with --update"),
              std::string::npos)
        << r.output;
    // Still solved: the table says so, and only the trace differs.
    EXPECT_TRUE(
        std::regex_search(r.output, std::regex(R"(\n\s*1\s+\S.*solution\s+MISMATCH: trace, see below)")))
        << r.output;

    // --update writes the missing trace and the changed one; then the same runs pass.
    ProcessResult updated = Levels(dir, " --update");
    EXPECT_EQ(updated.exitCode, 0) << updated.output;
    // A third run without the option shows that the traces were really written and now agree with
    // the same replays.
    EXPECT_EQ(Levels(dir).exitCode, 0);
}

TEST(LevelsToolTest, ABrokenManifestOrArgumentStopsBeforeAnyRunWithExitCodeTwo) {
    TempDir dir;
    dir.Write("levels/Level1.level.json", R"({"scene": "Level1", "title": 7})");
    ProcessResult r = Levels(dir);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("/levels/Level1.level.json:1:30: /title: must be a string"), std::string::npos)
        << r.output;

    // With a sound manifest and its replays, a bad argument is still refused before any run.
    dir.Write("levels/Level1.level.json", Source("tests/levels/Level1.level.json"));
    for (const char* replay :
         {"level1-solution.replay.json", "level1-bridge-raised-under-vehicle.replay.json"}) {
        dir.Write(std::string("replays/") + replay, Source(std::string("tests/replays/") + replay));
    }
    // In turn: a job count of zero, a level that has no manifest here, and an unknown option.
    for (const char* bad : {" -j 0", " --only Level99", " --frobnicate"}) {
        SCOPED_TRACE(bad);
        ProcessResult refused = Levels(dir, bad);
        EXPECT_EQ(refused.exitCode, 2) << refused.output;
        // The word "frames" stands for the result table here; its absence shows that no results
        // were printed.
        EXPECT_EQ(refused.output.find("frames"), std::string::npos) << "no table: " << refused.output;
    }
}

} // namespace
