#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct ReplayRun {
    ProcessResult process;
    std::string trace;
    std::string prefs;
    std::string hash;
};

/// Plays a recorded session from a fresh install, headless, and collects what it left behind.
ReplayRun Play(const std::string& replay) {
    TempDir dir;
    ReplayRun run;
    run.process = RunProcess(
        ShellQuote(CLEARWAY_APP_PATH) + " --headless --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) +
        " --replay " + ShellQuote(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/" + replay) +
        " --prefs-dir " + ShellQuote(dir.Path()) + " --events " + ShellQuote(dir.Path() + "/events.jsonl"));
    run.trace = dir.Read("events.jsonl");
    run.prefs = dir.Read("prefs.json");
    std::smatch m;
    if (std::regex_search(run.process.output, m, std::regex("hash=([0-9a-f]+)"))) {
        run.hash = m[1];
    }
    return run;
}

bool Has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST(LevelReplayTest, TheRecordedSolutionCompletesLevelOneAndGoesOn) {
    ReplayRun run = Play("level1-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    for (const char* event :
         {R"("name":"OnLevelStart")", R"("name":"OnCarBraked")", R"("name":"OnPushButtonPressed")",
          R"("name":"OnLevelComplete")", R"("name":"OnDelayedLevelComplete")"}) {
        EXPECT_TRUE(Has(run.trace, event)) << event;
    }
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    // The fee (100) and the coin (10) are on the total; the level number counts on across the wrap.
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 110)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 2)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 3)")) << run.prefs;
    size_t loads = 0;
    for (size_t at = 0; (at = run.trace.find(R"("kind":"scene","index":3)", at)) != std::string::npos; ++at) {
        ++loads;
    }
    EXPECT_EQ(loads, 2u) << "level 1, then level 1 again after the last level wrapped";
    EXPECT_EQ(Play("level1-solution.replay.json").hash, run.hash) << "the same input gives the same run";
}

/// The names of the game events a run raised, in order.
std::vector<std::string> EventNames(const std::string& trace) {
    std::vector<std::string> names;
    const std::regex event(R"re("kind":"event","name":"([^"]+)")re");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), event); it != std::sregex_iterator();
         ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

TEST(LevelReplayTest, TheSolutionRecordedInASmallSlowWindowOrWithQuickTapsPlaysTheSameHeadless) {
    const ReplayRun reference = Play("level1-solution.replay.json");
    ASSERT_EQ(reference.process.exitCode, 0) << reference.process.output;
    ASSERT_GT(EventNames(reference.trace).size(), 10u) << reference.trace;
    // A 540x960 window at 25 to 40 frames a second, with its frame times; and taps that go down
    // and up between two frames.
    for (const char* replay :
         {"level1-solution-540x960-window.replay.json", "level1-solution-quick-taps.replay.json"}) {
        SCOPED_TRACE(replay);
        ReplayRun run = Play(replay);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(EventNames(run.trace), EventNames(reference.trace));
        EXPECT_EQ(run.prefs, reference.prefs);
    }
}

TEST(LevelReplayTest, RaisingTheBridgeUnderTheVehicleFailsAndReloads) {
    ReplayRun run = Play("level1-bridge-raised-under-vehicle.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    size_t fail = run.trace.find(R"("name":"OnLevelFail")");
    EXPECT_NE(run.trace.find(R"("kind":"scene","index":3)", fail), std::string::npos)
        << "reloaded after the fade";
    EXPECT_FALSE(Has(run.prefs, "InGameLevelCount")) << "failing keeps the player on the level";
    EXPECT_FALSE(Has(run.prefs, "TotalScore"));
}

} // namespace
