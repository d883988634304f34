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
/// `extraArgs` go to the game as they stand (e.g. "--scene 4" to start at a level).
ReplayRun Play(const std::string& replay, const std::string& extraArgs = "") {
    TempDir dir;
    ReplayRun run;
    run.process =
        RunProcess(ShellQuote(CLEARWAY_APP_PATH) + " --headless --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) +
                   " --replay " + ShellQuote(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/" + replay) +
                   " --prefs-dir " + ShellQuote(dir.Path()) + " --events " +
                   ShellQuote(dir.Path() + "/events.jsonl") + (extraArgs.empty() ? "" : " " + extraArgs));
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

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size()) {
        ++n;
    }
    return n;
}

TEST(LevelReplayTest, TheRecordedSolutionCompletesLevelOneAndGoesOn) {
    ReplayRun run = Play("level1-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    for (const char* event : {R"("name":"OnLevelStart")", R"("name":"OnCarBraked","sender":"Bridge/Brake")",
                              R"("name":"OnPushButtonPressed","sender":"Dashboard3D/PushButton")",
                              R"("name":"OnLevelComplete")", R"("name":"OnDelayedLevelComplete")"}) {
        EXPECT_TRUE(Has(run.trace, event)) << event;
    }
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    // The fee (100) and the coin (10) are on the total; the next level is the second.
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 110)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 2)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 4)")) << run.prefs;
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":3)"), 1u);
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":4)"), 1u) << "level 2 follows";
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
    // The road was lost on the raised bridge: the reason names the bridge's half, so the fail panel
    // can tell the player the bridge was up.
    EXPECT_TRUE(Has(
        run.trace,
        R"("name":"OnLevelFail","sender":"Managers","position":[0.0,0.0,0.0],"args":{"cause":"RoadLost","by":"Bridge/)"))
        << run.trace;
}

TEST(LevelReplayTest, LevelTwoNeedsOnePressAtEachBridgeAndPaysThePrisonFeeAndThreeCoins) {
    ReplayRun run = Play("level2-solution.replay.json", "--scene 4");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 2u) << "held at both bridges";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"RiverBridge/Brake")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"ChasmBridge/Brake")"));
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 2u);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, PressingAgainOnTheChasmBridgeRaisesItUnderTheVehicleAndFails) {
    ReplayRun run = Play("level2-chasm-bridge-raised-under-vehicle.replay.json", "--scene 4");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 3u);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":4)"), 2u) << "reloaded after the fade";
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"ChasmBridge/)"))
        << "the chasm bridge was up";
}

TEST(LevelReplayTest, TheWholeCampaignFromAFreshInstallWrapsBackToTheFirstLevel) {
    ReplayRun run = Play("campaign-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 2u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":3)"), 2u)
        << "level 1, then level 1 again after the wrap";
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":4)"), 1u);
    // 100 + 10 for the first level, 150 + 3 × 10 for the second.
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 290)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 3)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 3)")) << run.prefs;
}

} // namespace
