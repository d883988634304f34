#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <sstream>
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

/// Plays a recorded session headless with the saved data in `dir`, and collects what it left behind.
ReplayRun PlayIn(const TempDir& dir, const std::string& replay, const std::string& extraArgs = "") {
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

/// Plays a recorded session from a fresh install, headless, and collects what it left behind.
/// `extraArgs` go to the game as they stand (e.g. "--scene 4" to start at a level).
ReplayRun Play(const std::string& replay, const std::string& extraArgs = "") {
    TempDir dir;
    return PlayIn(dir, replay, extraArgs);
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
    // Every coin and no fail: all three stars, and the level's earnings as its best score.
    EXPECT_TRUE(Has(run.prefs, R"("LevelStarsLevel1": 3)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LevelBestScoreLevel1": 110)")) << run.prefs;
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

/// The frame of the first trace line holding `piece` at or after `from`, or -1.
int FrameOf(const std::string& trace, const std::string& piece, size_t from = 0) {
    size_t at = trace.find(piece, from);
    if (at == std::string::npos) {
        return -1;
    }
    size_t line = trace.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    return std::stoi(trace.substr(line + std::string(R"({"frame":)").size()));
}

TEST(LevelReplayTest, LevelTwoCrossesTheLoweredRiverBridgeAndNeedsOnePressAtTheChasm) {
    ReplayRun run = Play("level2-solution.replay.json", "--scene 4");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u) << "the river bridge starts lowered";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"ChasmBridge/Brake")"));
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 1u);
    EXPECT_LT(FrameOf(run.trace, R"("name":"OnCarBraked")"),
              FrameOf(run.trace, R"("name":"OnPushButtonPressed")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, APressThatRaisesABridgeUnderThePoliceCarFailsLevelTwo) {
    struct Case {
        const char* replay;
        size_t presses;
        const char* by;
    };
    // Pressed as the car drives over the river: the press meant for the chasm raises the river
    // bridge. Pressed again on the chasm bridge: it goes back up under the car.
    for (const Case& c : {Case{"level2-river-bridge-raised-under-vehicle.replay.json", 1,
                               R"("args":{"cause":"RoadLost","by":"RiverBridge/)"},
                          Case{"level2-chasm-bridge-raised-under-vehicle.replay.json", 2,
                               R"("args":{"cause":"RoadLost","by":"ChasmBridge/)"}}) {
        SCOPED_TRACE(c.replay);
        ReplayRun run = Play(c.replay, "--scene 4");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), c.presses);
        EXPECT_TRUE(Has(run.trace, c.by)) << "that bridge was up";
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
        EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":4)"), 2u) << "reloaded after the fade";
    }
}

/// The vehicle picked by the n-th OnCardPicked of a run ("" when there are fewer).
std::string PickedVehicle(const std::string& trace, size_t n) {
    const std::regex picked(R"re("name":"OnCardPicked".*"vehicleSO":"([^"]+)")re");
    size_t i = 0;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), picked); it != std::sregex_iterator();
         ++it, ++i) {
        if (i == n) {
            return (*it)[1];
        }
    }
    return "";
}

TEST(LevelReplayTest, LevelThreeLiftsTheBarrierAtTheFirstNudgeOfTheLever) {
    ReplayRun run = Play("level3-solution.replay.json", "--scene 5");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked","sender":"GateArm/Brake")"), 1u);
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u)
        << "the lowered bridge lets the vehicle through";
    EXPECT_EQ(Count(run.trace, R"("name":"OnLeverTouched")"), 1u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnPushButtonPressed")"));
    // The barrier lets go at the lever's first drag frame (0.5), long before it is raised all the way.
    int firstPush = FrameOf(run.trace, R"("name":"OnLeverPushed")");
    ASSERT_GT(firstPush, 0);
    EXPECT_EQ(FrameOf(run.trace, R"("name":"OnStartFollowing")", run.trace.find(R"("name":"OnCarBraked")")),
              firstPush);
    EXPECT_TRUE(Has(
        run.trace,
        R"("name":"OnLeverPushed","sender":"Dashboard3D/Lever","position":[0.0,-100.0,0.0],"args":{"leverValue":0.5})"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 120)")) << "100 for the hospital, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, PressingTheButtonWhileTheBarrierHoldsTheVehicleOnTheBridgeFailsLevelThree) {
    ReplayRun run = Play("level3-button-pressed-on-the-bridge.replay.json", "--scene 5");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    size_t held = run.trace.find(R"("name":"OnCarBraked","sender":"GateArm/Brake")");
    size_t pressed = run.trace.find(R"("name":"OnPushButtonPressed")");
    ASSERT_NE(held, std::string::npos);
    EXPECT_LT(held, pressed) << "the button is pressed while the barrier holds the vehicle on the bridge";
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 1u);
    // The half rising under the vehicle throws it off the road.
    EXPECT_NE(run.trace.find(R"("args":{"cause":"RoadLost")", pressed), std::string::npos);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":5)"), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, AnAmbulanceThrownOverTheBarrierIsNeverLeftStandingThere) {
    // The button raises the bridge deck under the vehicle held at the barrier and throws it. The
    // first ambulance flies off the road; the bought ones come down on the road past the barrier,
    // where the road check sees road and nothing will ever drive them on: they used to stand there.
    struct Case {
        const char* vehicle;
        const char* cause;
    };
    for (const Case& c : {Case{"Ambulance", "RoadLost"}, Case{"RapidResponseVan", "Stuck"},
                          Case{"FireRescueTruck", "Stuck"}, Case{"MedicBuggy", "Stuck"}}) {
        SCOPED_TRACE(c.vehicle);
        ReplayRun run = Play("level3-thrown-over-the-barrier.replay.json",
                             std::string("--scene 5 --pref VehicleUnlockStatus") + c.vehicle +
                                 "=1 --pref SelectedVehicleAmbulances=" + c.vehicle);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(PickedVehicle(run.trace, 0), c.vehicle);
        const size_t pressed = run.trace.find(R"("name":"OnPushButtonPressed")");
        ASSERT_NE(pressed, std::string::npos);
        EXPECT_LT(run.trace.find(R"("name":"OnCarBraked","sender":"GateArm/Brake")"), pressed);
        EXPECT_EQ(Count(run.trace, R"("args":{"cause":")"), 1u) << "one fail";
        EXPECT_NE(run.trace.find(
                      std::string(R"("args":{"cause":")") + c.cause + R"(","by":"Road/AfterRiver")", pressed),
                  std::string::npos)
            << run.trace;
        if (std::string(c.cause) == "Stuck") {
            EXPECT_GE(FrameOf(run.trace, R"("cause":"Stuck")") -
                          FrameOf(run.trace, R"("name":"OnPushButtonPressed")"),
                      180 + 60)
                << "thrown, down, then three seconds at rest";
        }
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
        EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":5)"), 2u) << "reloaded after the fade";
    }
}

TEST(LevelReplayTest, LevelFourTurnsTheBridgeAcrossOnlyWithTheLeverAtItsEnd) {
    ReplayRun run = Play("level4-solution.replay.json", "--scene 6");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked","sender":"RotatingBridge/Brake")"), 1u);
    // The drag passes 0.5, 0.66, 0.81 and 0.97 before it reaches the end: the vehicle waits for 1.
    size_t braked = run.trace.find(R"("name":"OnCarBraked")");
    int release = FrameOf(run.trace, R"("name":"OnStartFollowing")", braked);
    EXPECT_EQ(release, FrameOf(run.trace, R"("leverValue":1.0)"));
    EXPECT_GT(release, FrameOf(run.trace, R"("name":"OnLeverPushed")") + 3);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 170)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, TurningTheBridgeAwayAsTheVehicleDrivesOnItFailsLevelFour) {
    ReplayRun run = Play("level4-bridge-turned-under-vehicle.replay.json", "--scene 6");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u)
        << "turning it back does not stop the vehicle again";
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"RotatingBridge/Section/Deck"})"))
        << "the deck turned away under the vehicle";
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":6)"), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, LevelFiveIsCrossedByLiftingTheBarrierInTimeForTheTurningRoad) {
    ReplayRun run = Play("level5-solution.replay.json", "--scene 7");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u) << "only the barrier holds the vehicle";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"GateArm/Brake")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 120)")) << "100 for the hospital, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, LiftingTheBarrierTooLateMeetsTheRoadTurnedAwayAndFailsLevelFive) {
    ReplayRun run = Play("level5-road-turned-away-on-arrival.replay.json", "--scene 7");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u);
    // The vehicle runs off the end of the approach into the chasm: the section is turned away.
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"Road/Approach"})"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":7)"), 2u) << "reloaded after the fade";
}

// Build indices of the crane and drone levels.
constexpr int CRANE_OVER_CHASM = 8;
constexpr int ROCK_ON_THE_ROAD = 9;
constexpr int CRANE_AND_BRIDGE = 10;
// Build indices of the traffic and ramp levels.
constexpr int TWO_CROSSINGS = 11;
constexpr int RAMP_OVER_CHASM = 12;
constexpr int CROSSING_AND_BRIDGE = 13;
// Build indices of the drone levels.
constexpr int DRONE_ALONE = 14;
constexpr int DRONE_AND_GATE_ARM = 15;
// Build indices of the paired levels.
constexpr int CITY_CROSSING = 16;
constexpr int QUARRY_LIFT = 17;
constexpr int COAST_AT_DUSK = 18;
constexpr int RIVER_VALLEY = 19;
// Build indices of the levels of three obstacles.
constexpr int MOUNTAIN_PASS = 20;
constexpr int HARBOUR_RUN = 21;
// Build index of the last level, the night convoy through every control.
constexpr int NIGHT_CONVOY = 22;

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

TEST(LevelReplayTest, ABridgeRaisedUnderTheNoseOfAVanJustPastTheBrakeLosesTheRoad) {
    // At 30 frames a second the prison van's rear has just left the open bridge's brake, its nose on
    // the deck, when the press raises it. The rising deck tips the van back: its rear used to dip
    // into the brake again, which braked it, and the deck threw it onto the road beside its path,
    // where it stood until the stuck guard failed the level. The brake reaches over the deck now.
    ReplayRun run =
        Play("level8-raised-as-the-van-leaves-the-brake-30fps.replay.json",
             SceneArg(CRANE_AND_BRIDGE) +
                 " --pref VehicleUnlockStatusPrisonVan=1 --pref SelectedVehiclePoliceVehicles=PrisonVan");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_TRUE(Has(run.trace, R"("vehicleSO":"PrisonVan")"));
    size_t raised = run.trace.rfind(R"("name":"OnPushButtonPressed")");
    ASSERT_NE(raised, std::string::npos);
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonPressed")"), 4u);
    EXPECT_EQ(run.trace.find(R"("name":"OnCarBraked","sender":"Bridge/Brake")", raised), std::string::npos)
        << "nothing brakes the van on the rising deck";
    EXPECT_NE(run.trace.find(R"("args":{"cause":"RoadLost","by":"Bridge/)", raised), std::string::npos)
        << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("cause":"Stuck")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(CRANE_AND_BRIDGE)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, LevelTwelveFliesTheVehicleOnTheDroneToTheRoadAheadAndDrivesItOff) {
    ReplayRun run = Play("level12-solution.replay.json", SceneArg(DRONE_ALONE));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked","sender":"Drone/RoadPart/EnterTrigger")"), 1u);
    std::vector<std::string> names = EventNames(run.trace);
    auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // Taken on board, flown, let go of over the mark, unloaded, and only then on the move again.
    EXPECT_LT(at("OnCarBraked"), at("OnSteeringWheelRotated"));
    EXPECT_LT(at("OnSteeringWheelReleased"), at("OnPushButtonPressed"));
    EXPECT_TRUE(Has(run.trace, R"("rotationDir":"Right")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 120)")) << "100 for the hospital, 10 a coin: " << run.prefs;
    EXPECT_EQ(Play("level12-solution.replay.json", SceneArg(DRONE_ALONE)).hash, run.hash);
}

TEST(LevelReplayTest, LettingTheVehicleOffInMidFlightDropsItIntoTheChasmAndFailsLevelTwelve) {
    ReplayRun run = Play("level12-released-mid-flight.replay.json", SceneArg(DRONE_ALONE));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_TRUE(Has(run.trace, R"("name":"OnPushButtonPressed")"));
    // It drives straight off the end of the deck instead of appearing on the road ahead.
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"Drone/RoadPart"})")) << run.trace.size();
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(DRONE_ALONE)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, LevelThirteenHoldsTheCarAtTheBarrierWhileTheDroneIsFetchedThenFliesItAcross) {
    ReplayRun run = Play("level13-solution.replay.json", SceneArg(DRONE_AND_GATE_ARM));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    std::vector<std::string> senders;
    const std::regex braked(R"re("name":"OnCarBraked","sender":"([^"]+)")re");
    for (auto it = std::sregex_iterator(run.trace.begin(), run.trace.end(), braked);
         it != std::sregex_iterator(); ++it) {
        senders.push_back((*it)[1]);
    }
    EXPECT_EQ(senders, (std::vector<std::string>{"GateArm/Brake", "Drone/RoadPart/EnterTrigger"}));
    // The empty drone is flown back to the road, only then is the barrier lifted; the car is on
    // board before the drone flies it across.
    int fetched = FrameOf(run.trace, R"("rotationDir":"Left")");
    int fetchedHome = FrameOf(run.trace, R"("name":"OnSteeringWheelReleased")");
    int lifted = FrameOf(run.trace, R"("name":"OnLeverTouched")");
    int boarded = FrameOf(run.trace, R"("sender":"Drone/RoadPart/EnterTrigger")");
    int flownAcross = FrameOf(run.trace, R"("rotationDir":"Right")");
    EXPECT_LT(FrameOf(run.trace, R"("sender":"GateArm/Brake")"), fetched);
    EXPECT_LT(fetched, fetchedHome);
    EXPECT_LT(fetchedHome, lifted);
    EXPECT_LT(lifted, boarded);
    EXPECT_LT(boarded, flownAcross);
    EXPECT_LT(flownAcross, FrameOf(run.trace, R"("name":"OnPushButtonPressed")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, LevelThirteenFailsWhenTheCarIsNotOnTheRoadBeyondTheChasm) {
    // Lifting the barrier while the drone still waits on the far side drives the car off the
    // approach into the chasm; flying the loaded drone past the road and letting it off there
    // drives it off the deck.
    struct Case {
        const char* replay;
        const char* by;
        size_t boarded;
    };
    for (const Case& c : {Case{"level13-barrier-lifted-too-early.replay.json", "Road/Approach", 0},
                          Case{"level13-released-past-the-road.replay.json", "Drone/RoadPart", 1}}) {
        SCOPED_TRACE(c.replay);
        ReplayRun run = Play(c.replay, SceneArg(DRONE_AND_GATE_ARM));
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_TRUE(Has(run.trace, R"("name":"OnLeverTouched")"));
        EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked","sender":"Drone/RoadPart/EnterTrigger")"),
                  c.boarded);
        EXPECT_TRUE(Has(run.trace, std::string(R"("args":{"cause":"RoadLost","by":")") + c.by + R"("})"))
            << run.trace.size();
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
        EXPECT_EQ(Count(run.trace, SceneLoad(DRONE_AND_GATE_ARM)), 2u) << "reloaded after the fade";
    }
}

TEST(LevelReplayTest, TheCoastRoadWaitsForTheLighthouseCoinThenJumpsOntoTheTurningRoad) {
    const int scene = COAST_AT_DUSK;
    ReplayRun run = Play("level16-solution.replay.json", SceneArg(scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u) << "only the barrier holds the vehicle";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"GateArm/Brake")"));
    // The beam's coin reaches the waiting vehicle before the barrier lifts; the ramp was raised by then.
    int released =
        FrameOf(run.trace, R"("name":"OnStartFollowing")", run.trace.find(R"("name":"OnCarBraked")"));
    int lampCoin = FrameOf(run.trace, R"("name":"OnScoreUpdated")");
    EXPECT_LT(FrameOf(run.trace, R"("name":"OnPushButtonPressed")"), released);
    EXPECT_LT(lampCoin, released);
    EXPECT_EQ(Count(run.trace, R"("name":"OnLand")"), 1u);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, EachPoliceVehicleHasItsOwnMomentToLiftTheBarrierOnTheCoast) {
    // A faster vehicle reaches the turning road sooner after the barrier lifts, so each lifts it at
    // its own time; the police car's lift is too early for the armored truck and the interceptor.
    for (const char* vehicle : {"PrisonVan", "ArmoredTruck", "Interceptor"}) {
        SCOPED_TRACE(vehicle);
        const std::string prefs = std::string("--pref VehicleUnlockStatus") + vehicle +
                                  "=1 --pref SelectedVehiclePoliceVehicles=" + vehicle;
        ReplayRun run = Play(std::string("level16-solution-") + vehicle + ".replay.json",
                             SceneArg(COAST_AT_DUSK) + " " + prefs);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_TRUE(Has(run.trace, std::string(R"("vehicleSO":")") + vehicle + "\""));
        EXPECT_EQ(Count(run.trace, R"("name":"OnLand")"), 1u);
        EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
        EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 180)")) << run.prefs;
        ReplayRun policeCarsLift =
            Play("level16-solution.replay.json", SceneArg(COAST_AT_DUSK) + " " + prefs);
        ASSERT_EQ(policeCarsLift.process.exitCode, 0) << policeCarsLift.process.output;
        EXPECT_EQ(Has(policeCarsLift.trace, R"("name":"OnLevelComplete")"),
                  std::string(vehicle) == "PrisonVan");
    }
}

TEST(LevelReplayTest, LiftingTheBarrierLateOnTheCoastLandsTheVehicleAsTheRoadTurnsAway) {
    const int scene = COAST_AT_DUSK;
    ReplayRun run = Play("level16-road-turned-under-the-landing.replay.json", SceneArg(scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    size_t landed = run.trace.find(R"("name":"OnLand")");
    ASSERT_NE(landed, std::string::npos) << "the jump itself went well";
    EXPECT_NE(run.trace.find(R"("args":{"cause":"RoadLost","by":"RotatingRoad/Section/Deck"})", landed),
              std::string::npos);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(scene)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, TheRiverValleysOneButtonReleasesTheDroneAndLowersTheBridge) {
    const int scene = RIVER_VALLEY;
    ReplayRun run = Play("level17-solution.replay.json", SceneArg(scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    // Flown past the mark to the coin upstream and back with the flat dashboard's knob; one press,
    // and the bridge that press lowered never holds the vehicle.
    EXPECT_TRUE(Has(run.trace, R"("name":"OnKnobRotated","sender":"HUD/Dashboard2D/Knob2D")"));
    size_t back = run.trace.find(R"("rotationDir":"Left")");
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(run.trace.find(R"("name":"OnScoreUpdated")", run.trace.find(R"("name":"OnCarBraked")")), back)
        << "the coin upstream is collected on board, before the drone turns back";
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonClicked","sender":"HUD/Dashboard2D/PushButton2D")"),
              1u);
    EXPECT_EQ(Count(run.trace, R"("name":"OnCarBraked")"), 1u);
    EXPECT_TRUE(Has(run.trace, R"("name":"OnCarBraked","sender":"Drone/RoadPart/EnterTrigger")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 130)")) << "100 for the hospital, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, ReleasedOffTheMarkTheVehicleDivesOffTheDeckInsteadOfStandingOnTheBankForever) {
    // Played in a 540x960 window: the flat wheel stopped a little short of the mark, and the button
    // let the ambulance go while the road was not lit. It used to drive off the deck along the bank
    // and stand there, neither failed nor free.
    const int scene = RIVER_VALLEY;
    ReplayRun run = Play("level17-released-off-the-mark-in-a-window.replay.json", SceneArg(scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    const size_t released = run.trace.find(R"("name":"OnPushButtonClicked")");
    ASSERT_NE(released, std::string::npos);
    EXPECT_NE(run.trace.find(R"("cause":"RoadLost")", released), std::string::npos) << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(scene)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, PressingAgainOnTheRiverBridgeRaisesItUnderTheVehicle) {
    const int scene = RIVER_VALLEY;
    ReplayRun run = Play("level17-pressed-again-on-the-bridge.replay.json", SceneArg(scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnPushButtonClicked")"), 2u);
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"Bridge/)")) << "the bridge was up";
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(scene)), 2u) << "reloaded after the fade";
}

TEST(LevelReplayTest, TheMountainPassClearsTheRockThenHoldsTheVehicleAtTheBarrierTheBridgesLeverLowered) {
    ReplayRun run = Play("level18-solution.replay.json", SceneArg(MOUNTAIN_PASS));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnCranePickedUp")"), 1u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnHit")")) << "the rock is off the road in time";
    // One lever: the push that lays the bridge across drops the barrier beyond it, so the vehicle
    // is held twice, and the pull back that lifts the barrier (turning the bridge away behind the
    // vehicle) is what lets it go the second time.
    const std::string atBridge = R"("name":"OnCarBraked","sender":"RotatingBridge/Brake")";
    const std::string atBarrier = R"("name":"OnCarBraked","sender":"GateArm/Brake")";
    EXPECT_EQ(Count(run.trace, atBridge), 1u);
    EXPECT_EQ(Count(run.trace, atBarrier), 1u);
    const size_t heldAtBarrier = run.trace.find(atBarrier);
    ASSERT_GT(heldAtBarrier, run.trace.find(atBridge));
    const int release = FrameOf(run.trace, R"("name":"OnStartFollowing")", heldAtBarrier);
    const size_t pullBack = run.trace.find(R"("name":"OnLeverTouched")", heldAtBarrier);
    ASSERT_NE(pullBack, std::string::npos);
    EXPECT_GT(release, FrameOf(run.trace, R"("name":"OnLeverTouched")", pullBack));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 190)")) << "150 for the prison, 10 a coin: " << run.prefs;
}

TEST(LevelReplayTest, PullingTheLeverBackWhileTheVehicleIsOnTheBridgeTurnsItAwayAndFailsTheMountainPass) {
    ReplayRun run = Play("level18-bridge-turned-under-vehicle.replay.json", SceneArg(MOUNTAIN_PASS));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_FALSE(Has(run.trace, R"("sender":"GateArm/Brake")")) << "it never reaches the barrier";
    EXPECT_TRUE(Has(run.trace, R"("args":{"cause":"RoadLost","by":"RotatingBridge/Section/Deck"})"))
        << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(MOUNTAIN_PASS)), 2u) << "reloaded after the fade";
}

/// A level of crossing traffic, the ramp, or both, played from its recorded solution: what the
/// player does and what the level pays.
struct SolutionCase {
    const char* replay;
    int scene;
    size_t presses;
    std::vector<const char*> events;                       // each must be in the trace
    const char* score;                                     // the stored total
    const char* press = R"("name":"OnPushButtonPressed")"; // a 2D dashboard's button clicks instead
};

void PrintTo(const SolutionCase& c, std::ostream* os) {
    *os << c.replay;
}

class TrafficAndRampSolutionTest : public testing::TestWithParam<SolutionCase> {};

TEST_P(TrafficAndRampSolutionTest, CompletesTheLevelWithoutAHit) {
    const SolutionCase& c = GetParam();
    ReplayRun run = Play(c.replay, SceneArg(c.scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, c.press), c.presses);
    for (const char* event : c.events) {
        EXPECT_TRUE(Has(run.trace, event)) << event;
    }
    EXPECT_FALSE(Has(run.trace, R"("name":"OnHit")")) << "no traffic car touched the vehicle";
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 1u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_TRUE(Has(run.prefs, c.score)) << run.prefs;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrafficAndRampSolutionTest,
    testing::Values(
        // The first light starts red, the second green: one press once past the first crossing.
        SolutionCase{"level9-solution.replay.json", TWO_CROSSINGS, 1, {}, R"("TotalScore": 130)"},
        // One press raises the ramp before the chasm; the vehicle lands once, past the gap.
        SolutionCase{"level10-solution.replay.json",
                     RAMP_OVER_CHASM,
                     1,
                     {R"("name":"OnLand","sender":null,"args":{"playerPosition":[)"},
                     R"("TotalScore": 180)"},
        // The first press, past the side street, lets its waiting cars go, stops the main traffic and
        // raises the bridge; the second, at the brake, lowers it.
        SolutionCase{"level11-solution.replay.json",
                     CROSSING_AND_BRIDGE,
                     2,
                     {R"("name":"OnCarBraked","sender":"Bridge/Brake")"},
                     R"("TotalScore": 130)"},
        // Red between the side street and the corner on the flat button; the barrier holds the vehicle
        // in the crossing until the lever lifts it.
        SolutionCase{"level14-solution.replay.json",
                     CITY_CROSSING,
                     1,
                     {R"("name":"OnCarBraked","sender":"GateArm/Brake")"},
                     R"("TotalScore": 190)",
                     R"("name":"OnPushButtonClicked","sender":"HUD/Dashboard2D/PushButton2D")"},
        // Picked at the pit's end and swung past the drop-off first: the coin over the rim is taken
        // by the vehicle while it hangs from the claw.
        SolutionCase{"level15-solution.replay.json",
                     QUARRY_LIFT,
                     2,
                     {R"("name":"OnCranePickedUp")",
                      R"("name":"OnScoreUpdated","sender":"Crane/Arm/Claw/RayPoint/Ambulance")"},
                     R"("TotalScore": 140)"},
        // On the flat dashboard: the first click stops the traffic but lowers the ramp, the second,
        // past the crossing, raises it again (and the bridge), the third, at the brake, lowers the
        // bridge. The coin over the water is on the jump.
        SolutionCase{"level19-solution.replay.json",
                     HARBOUR_RUN,
                     3,
                     {R"("name":"OnCarBraked","sender":"Bridge/Brake")",
                      R"("name":"OnLand","sender":null,"args":{"playerPosition":[)"},
                     R"("TotalScore": 140)",
                     R"("name":"OnPushButtonClicked","sender":"HUD/Dashboard2D/PushButton2D")"},
        // Presses stop the traffic, unload the drone and lower the bridge raised again by the second;
        // the drone is flown back to the coin over the dock before the lit mark, and the lever lifts the
        // barrier.
        SolutionCase{"level20-solution.replay.json",
                     NIGHT_CONVOY,
                     3,
                     {R"("name":"OnScoreUpdated","sender":"Drone/RoadPart/Ambulance")",
                      R"("name":"OnCarBraked","sender":"Bridge/Brake")", R"("name":"OnLeverTouched")"},
                     R"("TotalScore": 190)"}),
    [](const testing::TestParamInfo<SolutionCase>& info) {
        std::string name = info.param.replay;
        name = name.substr(0, name.find('-'));
        name[0] = static_cast<char>(std::toupper(name[0]));
        return name;
    });

// The side street's cars and the main traffic leave the fastest ambulance a window that the
// default ambulance's press misses: the buggy has a solution of its own, and it needs one.
TEST(LevelReplayTest, TheMedicBuggyCrossesTheEveningSuburbOnItsOwnTiming) {
    const std::string buggy =
        SceneArg(CROSSING_AND_BRIDGE) +
        " --pref VehicleUnlockStatusMedicBuggy=1 --pref SelectedVehicleAmbulances=MedicBuggy";
    ReplayRun own = Play("level11-solution-MedicBuggy.replay.json", buggy);
    ASSERT_EQ(own.process.exitCode, 0) << own.process.output;
    EXPECT_TRUE(Has(own.trace, R"("name":"OnCardPicked","sender":"HUD/VehicleMenu/Cards/CardMedicBuggy")"))
        << own.trace;
    EXPECT_FALSE(Has(own.trace, R"("name":"OnHit")"));
    EXPECT_EQ(Count(own.trace, R"("name":"OnLevelComplete")"), 1u);
    EXPECT_FALSE(Has(own.trace, R"("name":"OnLevelFail")"));

    ReplayRun borrowed = Play("level11-solution.replay.json", buggy);
    ASSERT_EQ(borrowed.process.exitCode, 0) << borrowed.process.output;
    EXPECT_TRUE(
        Has(borrowed.trace,
            R"("name":"OnLevelFail","sender":"Managers","position":[0.0,0.0,0.0],"args":{"cause":"Hit")"))
        << "the default timing is too late for the buggy";
    EXPECT_FALSE(Has(borrowed.trace, R"("name":"OnLevelComplete")"));
}

/// A recorded failure of one of those levels and the reason the level gives for it.
struct FailureCase {
    const char* replay;
    int scene;
    const char* reason; // the start of OnLevelFail's arguments
    size_t hits;        // OnHit of the traffic cars
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.replay;
}

class TrafficAndRampFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(TrafficAndRampFailureTest, FailsOnceForItsReasonAndReloads) {
    const FailureCase& c = GetParam();
    ReplayRun run = Play(c.replay, SceneArg(c.scene));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnHit")"), c.hits);
    EXPECT_EQ(Count(run.trace,
                    R"("name":"OnLevelFail","sender":"Managers","position":[0.0,0.0,0.0],"args":{"cause")"),
              1u)
        << "the level fails once";
    EXPECT_TRUE(Has(run.trace, c.reason)) << run.trace;
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLand")"));
    EXPECT_EQ(Count(run.trace, SceneLoad(c.scene)), 2u) << "reloaded after the fade";
    EXPECT_FALSE(Has(run.prefs, "InGameLevelCount")) << "failing keeps the player on the level";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrafficAndRampFailureTest,
    testing::Values(
        // Lifted but never swung: the rock hangs low over the road and the vehicle drives into it.
        FailureCase{"level7-lifted-but-not-swung.replay.json", ROCK_ON_THE_ROAD,
                    R"("args":{"cause":"Hit","by":"Crane/Arm/Claw/RayPoint/Rock"})", 1},
        // Pressed before the first crossing: its light turns green in front of the vehicle.
        FailureCase{"level9-pressed-before-the-first-crossing.replay.json", TWO_CROSSINGS,
                    R"("args":{"cause":"Hit","by":"TrafficCar)", 1},
        // No press: the ramp stays lowered and the flat path runs into the chasm.
        FailureCase{"level10-ramp-lowered-at-the-gap.replay.json", RAMP_OVER_CHASM,
                    R"("args":{"cause":"RoadLost","by":"Ramp/Hinge/Deck"})", 0},
        // A second press before the crossing lets the traffic go again.
        FailureCase{"level11-pressed-again-before-the-crossing.replay.json", CROSSING_AND_BRIDGE,
                    R"("args":{"cause":"Hit","by":"TrafficCar)", 1},
        // A second press while the barrier holds the vehicle in the crossing turns the light green.
        FailureCase{"level14-green-while-held-in-the-crossing.replay.json", CITY_CROSSING,
                    R"("args":{"cause":"Hit","by":"TrafficCar)", 1},
        // Let go halfway through the swing: the vehicle lands on the pit floor beside the road.
        FailureCase{"level15-dropped-back-into-the-pit.replay.json", QUARRY_LIFT,
                    R"("args":{"cause":"RoadLost","by":"Road/PitFloor"})", 0},
        // Only the click that stops the traffic: the same click lowered the ramp.
        FailureCase{"level19-ramp-left-down.replay.json", HARBOUR_RUN,
                    R"("args":{"cause":"RoadLost","by":"Ramp/Hinge/Deck"})", 0},
        // Unloaded at the coin over the dock: it drives straight off the deck.
        FailureCase{"level20-released-at-the-coin.replay.json", NIGHT_CONVOY,
                    R"("args":{"cause":"RoadLost","by":"Drone/RoadPart"})", 0}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        std::string name = info.param.replay;
        name = name.substr(0, name.find('-'));
        name[0] = static_cast<char>(std::toupper(name[0]));
        return name;
    });

TEST(LevelReplayTest, TheLastLevelEndsInTheEndingWhoseContinueStartsTheSecondRound) {
    // A returning player at level 20: the boot resumes there, the solution finishes it, NEXT opens
    // the ending, CONTINUE the first level with the counters wrapped as before.
    ReplayRun run =
        Play("ending-after-the-last-level.replay.json",
             "--pref FirstTimePlaying=1 --pref LastPlayedSceneIndex=22 --pref InGameLevelCount=20");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 1u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    size_t at = 0;
    for (int index : {22, 28, 3}) {
        at = run.trace.find(SceneLoad(index), at);
        ASSERT_NE(at, std::string::npos) << "scene " << index << " in order:\n" << run.trace;
    }
    EXPECT_TRUE(Has(run.trace, R"("name":"OnClick","sender":"Canvas/ContinueButton")")) << run.trace;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 21)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 3)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LevelStarsLevel20": 3)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 190)")) << run.prefs;
}

TEST(LevelReplayTest, TheWholeCampaignFromAFreshInstallWrapsBackToTheFirstLevel) {
    ReplayRun run = Play("campaign-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 20u);
    EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
    EXPECT_EQ(Count(run.trace, R"("kind":"scene","index":3)"), 2u)
        << "level 1, then level 1 again after the wrap";
    // Every level once, in build order, and the wrap after the last.
    size_t at = 0;
    for (int index : {3,
                      4,
                      5,
                      6,
                      7,
                      CRANE_OVER_CHASM,
                      ROCK_ON_THE_ROAD,
                      CRANE_AND_BRIDGE,
                      TWO_CROSSINGS,
                      RAMP_OVER_CHASM,
                      CROSSING_AND_BRIDGE,
                      DRONE_ALONE,
                      DRONE_AND_GATE_ARM,
                      CITY_CROSSING,
                      QUARRY_LIFT,
                      COAST_AT_DUSK,
                      RIVER_VALLEY,
                      MOUNTAIN_PASS,
                      HARBOUR_RUN,
                      NIGHT_CONVOY,
                      3}) {
        at = run.trace.find(R"("kind":"scene","index":)" + std::to_string(index), at);
        ASSERT_NE(at, std::string::npos) << "scene " << index << " in order";
        ++at;
    }
    // 100 + 10 for the first level, 150 + 3 × 10 for the second, 100 + 2 × 10 for the third,
    // 150 + 2 × 10 for the fourth, 100 + 2 × 10 for the fifth, 100 + 2 × 10 for each of the crane over
    // the chasm and the rock, 150 + 3 × 10 for the crane and the bridge, 100 + 3 × 10 for the two
    // crossings, 150 + 3 × 10 for the ramp, 100 + 3 × 10 for the crossing and the bridge, 100 + 2 × 10
    // for the drone alone, 150 + 3 × 10 for the drone and the gate arm, 150 + 4 × 10 for the city
    // crossing, 100 + 4 × 10 for the quarry lift, 150 + 3 × 10 for the coast road, 100 + 3 × 10 for
    // the river valley, 150 + 4 × 10 for the mountain pass, 100 + 4 × 10 for the harbour run and
    // 150 + 4 × 10 for the night convoy.
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 3020)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 21)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 3)")) << run.prefs;
}

/// The trace lines of one kind ("sound", "haptic"), in order.
std::vector<std::string> Lines(const std::string& trace, const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (Has(line, "\"kind\":\"" + kind + "\"")) {
            out.push_back(line);
        }
    }
    return out;
}

TEST(LevelReplayTest, LevelOneSolvedAfterAFailEarnsTheStarForNotFailingNoMore) {
    // The bridge raised under the ambulance, then the recorded solution in the reloaded level.
    ReplayRun run = Play("level1-solved-after-a-fail.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(Count(run.trace,
                    R"("name":"OnLevelFail","sender":"Managers","position":[0.0,0.0,0.0],"args":{"cause")"),
              1u);
    EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 1u);
    EXPECT_TRUE(Has(run.prefs, R"("LevelStarsLevel1": 2)")) << "the coin, not the fail: " << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LevelBestScoreLevel1": 110)")) << run.prefs;
    EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 4)")) << "the campaign goes on: " << run.prefs;
    std::vector<std::string> chimes;
    for (const std::string& line : Lines(run.trace, "sound")) {
        if (Has(line, R"("clip":"Coin")") && Has(line, R"("channel":"interface")")) {
            chimes.push_back(line);
        }
    }
    ASSERT_EQ(chimes.size(), 2u) << "two stars light up";
    // The finish on the left and the coin in the middle; the one on the right, for not failing, stays dark.
    EXPECT_TRUE(Has(chimes[0], R"("pan":-0.4)") && !Has(chimes[1], R"("pan")")) << chimes[0] << "\n"
                                                                                << chimes[1];
}

TEST(LevelReplayTest, TheSolutionSoundsAndVibratesAtItsMoments) {
    ReplayRun run = Play("level1-solution.replay.json");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    std::vector<std::string> sounds = Lines(run.trace, "sound");
    // Each expected sound in its order, with where it plays and how loud.
    const std::vector<std::vector<std::string>> expected = {
        {R"("clip":"EngineStart")", R"("volume":1.2)", R"("channel":"world")"},
        {R"("clip":"DoorClose")", R"("volume":1.0)", R"("channel":"world")"},
        {R"("clip":"CarBrake")", R"("position":[0.0,1.0,26.5])", R"("channel":"world")"},
        {R"("clip":"Button")", R"("volume":0.5)", R"("channel":"interface")"},
        {R"("clip":"EngineStart")"},
        {R"("clip":"Victory")", R"("volume":1.0)", R"("channel":"interface")"},
        // The complete panel's three stars, each with the coin's chime, left to right.
        {R"("clip":"Coin")", R"("channel":"interface")", R"("pan":-0.4)"},
        {R"("clip":"Coin")", R"("channel":"interface")"},
        {R"("clip":"Coin")", R"("channel":"interface")", R"("pan":0.4)"},
    };
    size_t at = 0;
    for (const auto& pieces : expected) {
        while (at < sounds.size() && !Has(sounds[at], pieces[0])) {
            ++at;
        }
        ASSERT_LT(at, sounds.size()) << pieces[0] << " missing or out of order:\n" << run.trace;
        for (const auto& piece : pieces) {
            EXPECT_TRUE(Has(sounds[at], piece)) << sounds[at];
        }
        ++at;
    }
    EXPECT_TRUE(Has(run.trace, R"("clip":"EngineLoop")")) << "the running engine";
    EXPECT_TRUE(Has(run.trace, R"("clip":"Music")"));
    // The vehicle stops at the bridge and at the finish (medium), the button is touched (light), the
    // level is completed (heavy), and the stars light up (light, the last one medium).
    EXPECT_EQ(Lines(run.trace, "haptic").size(), 7u);
    EXPECT_EQ(Count(run.trace, R"("impact":"Medium")"), 3u);
    EXPECT_EQ(Count(run.trace, R"("impact":"Light")"), 3u);
    EXPECT_EQ(Count(run.trace, R"("impact":"Heavy")"), 1u);
}

TEST(LevelReplayTest, SwitchesTurnedOffInTheSettingsHoldInTheNextRun) {
    TempDir dir;
    ReplayRun first = PlayIn(dir, "settings-all-off.replay.json");
    ASSERT_EQ(first.process.exitCode, 0) << first.process.output;
    for (const char* key : {R"("SoundStatus": 0)", R"("MusicStatus": 0)", R"("VibrationStatus": 0)"}) {
        EXPECT_TRUE(Has(first.prefs, key)) << first.prefs;
    }
    EXPECT_FALSE(Has(first.trace, R"("name":"OnLevelStart")")) << "the taps worked the settings only";

    ReplayRun second = PlayIn(dir, "level1-solution.replay.json");
    ASSERT_EQ(second.process.exitCode, 0) << second.process.output;
    EXPECT_TRUE(Has(second.trace, R"("name":"OnLevelComplete")"));
    for (const std::string& line : Lines(second.trace, "sound")) {
        EXPECT_TRUE(Has(line, R"("muted":true)")) << "only muted loops, kept in step: " << line;
    }
    EXPECT_TRUE(Lines(second.trace, "haptic").empty());
    EXPECT_FALSE(Has(second.trace, R"("clip":"CarBrake")"));
}

TEST(LevelReplayTest, TheDroneSoundsTheBrakeWhenItTakesTheVehicleOnBoard) {
    ReplayRun run = Play("level12-solution.replay.json", SceneArg(DRONE_ALONE));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    std::vector<std::string> sounds = Lines(run.trace, "sound");
    auto brake = std::find_if(sounds.begin(), sounds.end(),
                              [](const std::string& l) { return Has(l, R"("clip":"CarBrake")"); });
    ASSERT_NE(brake, sounds.end());
    EXPECT_TRUE(Has(*brake, R"("position":[0.0,1.0,26.0])")) << "at the enter trigger: " << *brake;
}

TEST(LevelReplayTest, TheLeverLevelsSoundTheirBrakeAndTheLever) {
    // The gate arm (level 3) and the rotating bridge (level 4) hold the vehicle with their own
    // brake volumes and are worked with the lever.
    for (auto [replay, scene] : {std::pair{"level3-solution.replay.json", "--scene 5"},
                                 std::pair{"level4-solution.replay.json", "--scene 6"}}) {
        SCOPED_TRACE(replay);
        ReplayRun run = Play(replay, scene);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        std::string sounds;
        for (const std::string& line : Lines(run.trace, "sound")) {
            sounds += line + "\n";
        }
        size_t brake = sounds.find(R"("clip":"CarBrake")");
        size_t lever = sounds.find(R"("clip":"Lever")");
        ASSERT_NE(brake, std::string::npos) << sounds;
        ASSERT_NE(lever, std::string::npos) << sounds;
        EXPECT_LT(brake, lever) << "held first, then the lever";
        EXPECT_NE(sounds.find(R"("clip":"Victory")", lever), std::string::npos);
    }
}

TEST(VehicleReplayTest, EachClassBuysAndDrivesEachOfItsVehiclesThroughItsLevel) {
    struct Case {
        const char* replay;
        const char* scene;
        const char* vehicleClass;
        const char* vehicle;
        int score, price, pay;
    };
    // Level 1 pays 110 (hospital and a coin), level 2 pays 180 (prison and three coins).
    for (const Case& c :
         {Case{"level1-buy-RapidResponseVan", "3", "Ambulances", "RapidResponseVan", 500, 300, 110},
          Case{"level1-buy-FireRescueTruck", "3", "Ambulances", "FireRescueTruck", 500, 450, 110},
          Case{"level1-buy-MedicBuggy", "3", "Ambulances", "MedicBuggy", 700, 700, 110},
          Case{"level2-buy-PrisonVan", "4", "PoliceVehicles", "PrisonVan", 500, 300, 180},
          Case{"level2-buy-ArmoredTruck", "4", "PoliceVehicles", "ArmoredTruck", 500, 450, 180},
          Case{"level2-buy-Interceptor", "4", "PoliceVehicles", "Interceptor", 700, 700, 180}}) {
        SCOPED_TRACE(c.replay);
        ReplayRun run =
            Play(std::string(c.replay) + ".replay.json",
                 std::string("--scene ") + c.scene + " --pref TotalScore=" + std::to_string(c.score));
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_EQ(PickedVehicle(run.trace, 1), c.vehicle) << "bought from the menu before the start";
        EXPECT_LT(run.trace.find(std::string(R"("vehicleSO":")") + c.vehicle),
                  run.trace.find(R"("name":"OnLevelStart")"));
        EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")")) << "and it drives the level to the end";
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
        EXPECT_TRUE(Has(run.prefs, "\"TotalScore\": " + std::to_string(c.score - c.price + c.pay)))
            << run.prefs;
        EXPECT_TRUE(Has(run.prefs, std::string("\"VehicleUnlockStatus") + c.vehicle + "\": 1")) << run.prefs;
        EXPECT_TRUE(
            Has(run.prefs, std::string("\"SelectedVehicle") + c.vehicleClass + "\": \"" + c.vehicle + "\""))
            << run.prefs;
    }
}

TEST(VehicleReplayTest, WithoutTheScoreTheSameTapsBuyNothingAndTheDefaultDrives) {
    ReplayRun run = Play("level1-buy-RapidResponseVan.replay.json", "--scene 3");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
    EXPECT_EQ(PickedVehicle(run.trace, 0), "Ambulance");
    EXPECT_FALSE(
        Has(run.trace, R"("name":"OnCardPicked","sender":"HUD/VehicleMenu/Cards/CardRapidResponseVan")"))
        << "the greyed card and its BUY picked nothing";
    EXPECT_TRUE(Has(run.trace, R"("name":"OnPurchaseRefused")")) << "the tap on the greyed card was refused";
    EXPECT_FALSE(Has(run.trace, R"("name":"OnPurchased")"));
    EXPECT_TRUE(Has(run.trace, R"("name":"OnLevelComplete")"));
    EXPECT_TRUE(Has(run.prefs, R"("TotalScore": 110)")) << run.prefs;
    EXPECT_FALSE(Has(run.prefs, "VehicleUnlockStatusRapidResponseVan"));
    EXPECT_TRUE(Has(run.prefs, R"("SelectedVehicleAmbulances": "Ambulance")"));
}

TEST(VehicleReplayTest, ABoughtVehicleIsStillTheSelectionAfterARestart) {
    TempDir dir;
    ReplayRun bought =
        PlayIn(dir, "level1-buy-RapidResponseVan.replay.json", "--scene 3 --pref TotalScore=500");
    ASSERT_EQ(bought.process.exitCode, 0) << bought.process.output;
    ASSERT_TRUE(Has(bought.prefs, R"("TotalScore": 310)")) << bought.prefs;
    // A second run from the same saved state, playing level 1 again without opening the menu.
    ReplayRun again = PlayIn(dir, "level1-solution.replay.json", "--scene 3");
    ASSERT_EQ(again.process.exitCode, 0) << again.process.output;
    EXPECT_EQ(PickedVehicle(again.trace, 0), "RapidResponseVan") << "the stored selection drives";
    EXPECT_TRUE(Has(again.trace, R"("name":"OnLevelComplete")"));
    EXPECT_TRUE(Has(again.prefs, R"("TotalScore": 420)")) << "not charged again: " << again.prefs;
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

TEST(LevelReplayTest, TheMapReplaysLevelTwoAndComesBackWithTheCampaignWhereItWas) {
    // A player at level 3 with level 2 finished: MAP on the start panel, level 2's node, the
    // recorded solution, NEXT back to the map, and PLAY to level 3 again. The first recording taps
    // locked level 4 on the way; the second was played in a 540x960 window, the map dragged and
    // flung to the later levels and back before level 2 was picked.
    struct Case {
        const char* replay;
        bool tapsALockedLevel;
    };
    for (const Case& c :
         {Case{"map-replay-level2.replay.json", true}, Case{"map-played-in-a-window.replay.json", false}}) {
        SCOPED_TRACE(c.replay);
        ReplayRun run =
            Play(c.replay, "--scene 5 --pref FirstTimePlaying=1 --pref LastPlayedSceneIndex=5 "
                           "--pref InGameLevelCount=3 --pref LevelStarsLevel1=3 --pref LevelStarsLevel2=1");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        EXPECT_TRUE(Has(run.trace, R"("name":"OnClick","sender":"HUD/StartPanel/HintPanel/MapButton")"))
            << run.trace;
        constexpr int MAP = 27;
        size_t at = 0;
        for (int index : {5, MAP, 4, MAP, 5}) {
            at = run.trace.find(SceneLoad(index), at);
            ASSERT_NE(at, std::string::npos) << "scene " << index << " in order:\n" << run.trace;
            at += 1;
        }
        // On the map: a locked level's buzz and denied sound, then level 2's click.
        const size_t map = run.trace.find(SceneLoad(MAP));
        const size_t level2 = run.trace.find(SceneLoad(4), map);
        const std::string onMap = run.trace.substr(map, level2 - map);
        const size_t denied = onMap.find(R"("clip":"Denied")");
        EXPECT_EQ(denied != std::string::npos, c.tapsALockedLevel) << onMap;
        EXPECT_EQ(Has(onMap, R"("kind":"haptic","impact":"Medium")"), c.tapsALockedLevel) << onMap;
        EXPECT_NE(onMap.find(R"("clip":"Click")", c.tapsALockedLevel ? denied : 0), std::string::npos)
            << onMap;
        EXPECT_EQ(Count(run.trace, R"("name":"OnLevelComplete")"), 1u);
        EXPECT_FALSE(Has(run.trace, R"("name":"OnLevelFail")"));
        EXPECT_TRUE(Has(run.prefs, R"("LastPlayedSceneIndex": 5)"))
            << "the campaign stays at level 3: " << run.prefs;
        EXPECT_TRUE(Has(run.prefs, R"("InGameLevelCount": 3)")) << run.prefs;
        EXPECT_TRUE(Has(run.prefs, R"("LevelStarsLevel2": 3)"))
            << "the replay's better stars are kept: " << run.prefs;
    }
}

} // namespace
