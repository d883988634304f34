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

// Build indices of the crane levels.
constexpr int CRANE_OVER_CHASM = 5;
constexpr int ROCK_ON_THE_ROAD = 6;
constexpr int CRANE_AND_BRIDGE = 7;

std::string SceneArg(int index) {
    return "--scene " + std::to_string(index);
}

std::string SceneLoad(int index) {
    return R"("kind":"scene","index":)" + std::to_string(index) + ",";
}

TEST(LevelReplayTest, TheCraneCarriesTheVehicleOverTheChasmToTheHospital) {
    ReplayRun run = Play("level6-solution.replay.json", SceneArg(CRANE_OVER_CHASM));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // Held under the claw, picked, swung by the wheel, dropped on the far side, then on to the finish.
    size_t braked = run.trace.find(R"("name":"OnCarBraked","sender":"PickUp")");
    size_t picked = run.trace.find(R"("name":"OnCranePickedUp")");
    size_t swung = run.trace.find(R"("name":"OnSteeringWheelRotated")");
    size_t driving = run.trace.find(R"("name":"OnStartFollowing")", swung);
    size_t complete = run.trace.find(R"("name":"OnLevelComplete")");
    ASSERT_NE(braked, std::string::npos);
    EXPECT_LT(braked, picked);
    EXPECT_LT(picked, swung);
    EXPECT_LT(swung, driving) << "the drop-off zone set it driving";
    EXPECT_LT(driving, complete);
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 2u);
    EXPECT_EQ(Count(run.trace, R"("name":"OnCranePickedUp")"), 1u);
    EXPECT_TRUE(Has(run.trace, R"("args":{"cranePosition":[5.0,0.0,24.0]})"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 120)")) << "the hospital and two coins: " << run.prefs;
    EXPECT_EQ(Play("level6-solution.replay.json", SceneArg(CRANE_OVER_CHASM)).hash, run.hash);
}

TEST(LevelReplayTest, DroppingTheVehicleIntoTheChasmLosesTheRoadAndReloads) {
    ReplayRun run = Play("level6-dropped-into-the-chasm.replay.json", SceneArg(CRANE_OVER_CHASM));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCranePickedUp")"));
    // No drop-off zone below: nothing gives it a path, and the road check fails it where it fell.
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"Road/ToChasm"})")) << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(CRANE_OVER_CHASM)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, TheCraneLiftsTheRockOffTheRoadBeforeTheVehicleArrives) {
    ReplayRun run = Play("level7-solution.replay.json", SceneArg(ROCK_ON_THE_ROAD));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCranePickedUp")"), 1u);
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 2u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnHit")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnCarBraked")")) << "no brake: the vehicle never waits";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 120)")) << run.prefs;
}

TEST(LevelReplayTest, LeavingTheRockOnTheRoadWrecksTheVehicleAndTheFailureNamesTheRock) {
    ReplayRun run = Play("level7-hit-by-the-rock.replay.json", SceneArg(ROCK_ON_THE_ROAD));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnHit","sender":"Rock")"), 1u) << "the rock hits once";
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"Hit","by":"Rock"})")) << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(ROCK_ON_THE_ROAD)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, TheCranesTwoPressesLeaveTheBridgeRaisedAndAThirdLowersIt) {
    ReplayRun run = Play("level8-solution.replay.json", SceneArg(CRANE_AND_BRIDGE));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 3u);
    size_t dropped =
        run.trace.find(R"("name":"OnStartFollowing")", run.trace.find(R"("name":"OnCranePickedUp")"));
    size_t held = run.trace.find(R"("name":"OnCarBraked","sender":"Bridge/Brake")");
    EXPECT_LT(dropped, held) << "the pick and the drop toggled the bridge twice: raised again on arrival";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << "the prison and three coins: " << run.prefs;
}

TEST(LevelReplayTest, AFourthPressRaisesTheBridgeUnderTheVehicle) {
    ReplayRun run = Play("level8-bridge-raised-under-vehicle.replay.json", SceneArg(CRANE_AND_BRIDGE));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 4u);
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"Bridge/)")) << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(CRANE_AND_BRIDGE)), 2u);
}

TEST(LevelReplayTest, TheWholeCampaignFromAFreshInstallWrapsBackToTheFirstLevel) {
    ReplayRun run = Play("campaign-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 5u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    // Every level once, in build order, then level 1 again after the wrap.
    std::vector<int> order = {3, 4, CRANE_OVER_CHASM, ROCK_ON_THE_ROAD, CRANE_AND_BRIDGE, 3};
    size_t at = 0;
    for (int index : order) {
        at = run.trace.find(SceneLoad(index), at);
        ASSERT_NE(at, std::string::npos) << "scene " << index << " in order";
        ++at;
    }
    EXPECT_EQ(Count(run.trace, SceneLoad(3)), 2u);
    // 100 + 10 for the first level, 150 + 3 × 10 for the second, 100 + 2 × 10 for each of the crane
    // over the chasm and the rock, 150 + 3 × 10 for the crane and the bridge.
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 710)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 6)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 3)")) << run.prefs;
}

} // namespace
