#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <regex>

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

// The sandboxes are started by name: their indices follow the last level.
TEST(SandboxReplayTest, ThePathFollowerCompletesItsLevelAtTheEndOfTheRoadAndLeavesTheCampaignAlone) {
    ReplayRun run = Play("sandbox-path-follower.replay.json", "--scene PathFollowerSandbox");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete","sender":"Managers")"), 1u) << run.trace;
    size_t start = run.trace.find(R"("name":"OnLevelStart")");
    ASSERT_NE(start, std::string::npos);
    EXPECT_GT(run.trace.find(R"("name":"OnLevelComplete")"), start);
    // A test drive neither advances the level counters nor adds to the score.
    EXPECT_FALSE(Has(run.prefs, "InGameLevelCount")) << run.prefs;
    EXPECT_FALSE(Has(run.prefs, "LastPlayedSceneIndex")) << run.prefs;
}

TEST(SandboxReplayTest, TheRunnerChangesLanesToPassBothGates) {
    ReplayRun run = Play("sandbox-runner.replay.json", "--scene RunnerSandbox");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // The gates stand in the left and the right lane, clear of the middle the runner starts in.
    EXPECT_EQ(Count(run.trace, R"("name":"OnCheckpointPassed","sender":"LeftGate")"), 1u) << run.trace;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCheckpointPassed","sender":"RightGate")"), 1u);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")")) << "carried to the end of the track";
    EXPECT_LT(run.trace.find(R"("sender":"LeftGate")"), run.trace.find(R"("sender":"RightGate")"));
}

TEST(SandboxReplayTest, TheJoystickDriverDrivesALoopThroughTheFourGatesOnTheGround) {
    ReplayRun run = Play("sandbox-joystick.replay.json", "--scene JoystickSandbox");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // North first, then round clockwise and back north: the gates stand on the plate, so only a
    // driver that stays on the ground passes them.
    std::vector<std::string> order;
    std::regex passed(R"re("name":"OnCheckpointPassed","sender":"(\w+)")re");
    for (std::sregex_iterator it(run.trace.begin(), run.trace.end(), passed), end; it != end; ++it) {
        order.push_back((*it)[1]);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"GateNorth", "GateEast", "GateSouth", "GateWest", "GateNorth"}))
        << run.trace;
    EXPECT_EQ(Play("sandbox-joystick.replay.json", "--scene JoystickSandbox").hash, run.hash);
}

TEST(SandboxReplayTest, TheWheelCarDrivesRoundItsLoopingPathOnItsWheels) {
    ReplayRun run = Play("sandbox-car.replay.json", "--scene CarSandbox");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // It starts in the north gate; holding "up" takes it round the loop more than once.
    for (const char* gate : {"GateEast", "GateSouth", "GateWest"}) {
        EXPECT_GE(Count(run.trace, std::string(R"("sender":")") + gate + "\""), 2u) << gate << run.trace;
    }
    EXPECT_GE(Count(run.trace, R"("name":"OnCheckpointPassed","sender":"GateNorth")"), 3u);
}

} // namespace
