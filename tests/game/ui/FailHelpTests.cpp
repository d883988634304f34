/*
 * Checks what a player is told around a failed level 5: the panel's reason and tip, the turning
 * road's countdown, and the earlier hand prompt after repeated fails. One test replays recorded
 * input and compares the frames of losing the road and failing with those in an expected trace.
 * The others step the same level live and query its components directly. Fail counts live in
 * FailMemory, which is shared between tests and outlasts a world, so the fixture clears it on both
 * sides of each test.
 */
#include "engine/input/InputSystem.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/FailMemory.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"
#include "game/player/PlayerRaycast.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/LevelFailPanel.h"
#include "game/ui/LevelFailTips.h"
#include "game/ui/ObstacleHint.h"
#include "support/GameTestWorld.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace engine;
using namespace game;

namespace {

// An index into the build list, not the level's number: level 5 sits at index 7.
constexpr int LEVEL_FIVE = 7;
// Length of one step in seconds, used to turn frame counts into time and as the tolerance of one
// tick.
constexpr double FRAME = 1.0 / 60.0;

/// The frame of the first line of an expected level trace that holds `piece`, -1 when none does.
int TraceFrame(const std::string& trace, const std::string& piece, int after = -1) {
    // An absent trace reads as an empty one: no line is found and the result is -1, which the
    // caller has to check.
    std::ifstream in(std::string(CLEARWAY_SOURCE_DIR) + "/tests/levels/expected/" + trace);
    std::string line;
    while (std::getline(in, line)) {
        // Reads the number at the start of the line and stops at the first character that is not a
        // digit. A line without a leading number would throw.
        const int frame = std::stoi(line);
        // Strictly later than `after`, so the default of -1 still admits frame 0.
        if (frame > after && line.find(piece) != std::string::npos) {
            return frame;
        }
    }
    return -1;
}

/// Level 5 (the barrier and the turning road) from the shipped content.
class FailHelpTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // Cleared before the level loads, so that counts left by an earlier test cannot shorten
        // the prompt delay here.
        FailMemory::Forget();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 22);
        ASSERT_TRUE(world->LoadSceneImmediate(LEVEL_FIVE)) << world->LastLoadError();
    }
    void TearDown() override {
        FailMemory::Forget();
        GameTestWorld::TearDown();
    }
    void PlayReplay(const std::string& name) {
        auto replay = std::make_unique<ReplayInputSource>();
        std::string error;
        ASSERT_TRUE(replay->Load(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/" + name, error))
            << error;
        // The input system takes ownership of the replay, so the local pointer is empty
        // afterwards.
        world->GetSubsystem<InputSystem>()->SetSource(std::move(replay));
    }
    template <class T> T* Find(const char* path) {
        GameObject* o = world->ActiveScene()->Find(path);
        // Null covers both a wrong path and an object without the component, which lets callers
        // check several lookups in one assertion.
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(FailHelpTest, OffTheRoadTheVehicleFallsAtTheRecordedFrameAndThePanelSaysWhatToChange) {
    const std::string trace = "level5-road-turned-away-on-arrival.trace";
    const int failAt = TraceFrame(trace, "OnLevelFail Managers cause=RoadLost by=Road/Approach");
    // The inner call finds the first score update; the search for the vehicle leaving its path
    // starts after that frame, skipping any earlier stop.
    const int lostAt = TraceFrame(trace, "OnStopFollowing Ambulance", TraceFrame(trace, "OnScoreUpdated"));
    ASSERT_GT(failAt, 0);
    ASSERT_GT(lostAt, 0);
    PlayReplay("level5-road-turned-away-on-arrival.replay.json");
    auto* raycast = Find<PlayerRaycast>("Ambulance");
    auto* reason = Find<Text>("HUD/FailPanel/Reason");
    auto* tip = Find<Text>("HUD/FailPanel/Tip");
    auto* plate = Find<Image>("HUD/FailPanel/Plate");
    ASSERT_TRUE(raycast && reason && tip && plate);
    ASSERT_NE(LevelFailTips::Current(), nullptr) << "level 5 authors its tips";
    int failFrame = -1;
    LevelFailReason failed;
    auto s = GameManager::Instance()->OnLevelFail.Subscribe([&](GameManager*, const LevelFailReason& r) {
        // Stores the absolute frame count; `start` is subtracted later, because the trace counts
        // from the beginning of the run.
        failFrame = static_cast<int>(world->Time().frameCount);
        // Copied, as the reason is read long after the event call has returned.
        failed = r;
    });
    int lostFrame = -1;
    float roadY = 0.0f;
    const int start = static_cast<int>(world->Time().frameCount);
    // The margin of ten frames lets a late fail be reported with its actual frame, while a level
    // that does not fail still ends the loop.
    while (failFrame < 0 && static_cast<int>(world->Time().frameCount) - start < failAt + 10) {
        Step();
        // Latches the first invalid frame and the height at that moment, from which the fall is
        // measured below.
        if (lostFrame < 0 && raycast->IsPathInvalid()) {
            lostFrame = static_cast<int>(world->Time().frameCount) - start;
            roadY = raycast->GetTransform().Position().y;
        }
    }
    ASSERT_GE(failFrame, 0) << "the level failed";
    EXPECT_EQ(lostFrame, lostAt) << "the road is lost at the recorded frame";
    EXPECT_EQ(failFrame - start, failAt) << "and the level fails at the recorded frame";
    EXPECT_EQ(failed.cause, LevelFailCause::RoadLost);
    EXPECT_EQ(failed.by, "Road/Approach");
    const Transform& car = raycast->GetTransform();
    EXPECT_LT(car.Position().y, roadY - 1.5f) << "over the edge and falling, not parked at it";
    // For a unit vector, a y below -0.5 means pitched more than 30 degrees under the horizon.
    EXPECT_LT(car.Forward().y, -0.5f) << "nose first";

    Step(10); // the words' own quick fade
    const std::string* authored = LevelFailTips::Current()->TipFor(failed);
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(reason->GetText(), "Off the road!");
    EXPECT_EQ(tip->GetText(), *authored) << "the level's own tip for running off the approach";
    EXPECT_GT(reason->Color().a, 0.9f) << "readable from the start of the fade";
    EXPECT_GT(tip->Color().a, 0.9f);
    EXPECT_TRUE(plate->GetGameObject().ActiveInHierarchy());
    EXPECT_GT(plate->Color().a, 0.5f) << "on a plate that reads over the level";
    // Together with the ten steps above this makes 56 frames after the fail, a little over 0.93
    // seconds, with the words still up.
    Step(46); // the last frames before the reload
    EXPECT_GT(reason->Color().a, 0.9f) << "and still there at the end of the fade";
    EXPECT_GT(tip->Color().a, 0.9f);
    // One fail has to be noted exactly once, since a double count would pass for a repeat and
    // bring the prompt early.
    EXPECT_EQ(FailMemory::Count("Level5", failed), 1);
}

TEST_F(FailHelpTest, TheTipIsTheLevelsOwnForItsCauseAndTheDefaultWhereItHasNone) {
    auto* panel = Find<LevelFailPanel>("HUD/FailPanel");
    ASSERT_NE(panel, nullptr);
    Step();
    struct Case {
        LevelFailCause cause;
        const char* by;
        bool levelTips;
        const char* tip;
    };
    // With the level's tips on, both places of losing the road share one text. With them off, the
    // panel's defaults tell the turning road from a plain road end, and a fail without a cause
    // gets no text.
    for (const Case& c : {
             Case{LevelFailCause::RoadLost, "Road/Approach", true,
                  "Lift the barrier just before the road turns away: it lines up again as you arrive"},
             Case{LevelFailCause::RoadLost, "RotatingRoad/Section/Deck", true,
                  "Lift the barrier just before the road turns away: it lines up again as you arrive"},
             Case{LevelFailCause::Hit, "TrafficCarVan", true, "Wait for a gap in the traffic before you go"},
             Case{LevelFailCause::RoadLost, "RotatingRoad/Section/Deck", false,
                  "Watch the bar: arrive while the road lines up"},
             Case{LevelFailCause::RoadLost, "Road/Approach", false,
                  "Let the vehicle go only where there is road ahead"},
             Case{LevelFailCause::None, "", false, ""},
         }) {
        // Switching this object off is what takes the level's own tips away and leaves the panel
        // with its defaults.
        world->ActiveScene()->Find("FailTips")->SetActive(c.levelTips);
        LevelFailReason reason;
        reason.cause = c.cause;
        reason.by = c.by;
        EXPECT_EQ(panel->TipFor(reason), c.tip)
            << c.by << (c.levelTips ? " with" : " without") << " the level's tips";
    }
}

TEST_F(FailHelpTest, TheTurningRoadsBarSaysWhenItLinesUpFromItsOwnCountdown) {
    auto* road = Find<RotatingRoadStateManager>("RotatingRoad");
    auto* label = Find<Text>("RotatingRoad/Timer/Label");
    auto* seconds = Find<Text>("RotatingRoad/Timer/Seconds");
    ASSERT_TRUE(road && label && seconds);
    auto shown = [](float s) {
        // Rounds up to tenths, so 1.23 shows as "1.3 s". The small subtraction keeps float noise
        // from adding a tenth: 2.00001 becomes 20.0001, then 20.0 after the ceiling, and not 21.
        const int tenths = static_cast<int>(std::ceil(s * 10.0f - 1e-3f));
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    };
    // Doubles as a state: -1 means no prediction yet, zero or more is the time awaited, and -2
    // means the prediction was checked.
    double predictedAt = -1.0;
    int checked = 0;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Step();
        const double now = frame * FRAME;
        if (road->IsLinedUp()) {
            EXPECT_EQ(label->GetText(), "Turns away in");
            // The timer may have run below zero, hence the clamp, and the extra frame is the tick
            // on which the state switches.
            EXPECT_NEAR(road->SecondsUntilTurnsAway(),
                        std::max(road->ConnectedState.CurrentToggleDelay(), 0.0f) + FRAME, 1e-5);
            EXPECT_EQ(seconds->GetText(), shown(road->SecondsUntilTurnsAway())) << frame;
            if (predictedAt >= 0.0) {
                // It turned into line when the readout said it would.
                EXPECT_NEAR(now + road->RotationDuration(), predictedAt, 0.1 + FRAME);
                // Any value other than -1 also blocks a new prediction, so a single cycle is
                // checked.
                predictedAt = -2.0;
            }
            continue;
        }
        EXPECT_EQ(label->GetText(), "Lines up in");
        // The state's own countdown, the tick on which it switches, then the turn into line.
        const float timer = std::max(road->DisconnectedState.CurrentToggleDelay(), 0.0f);
        EXPECT_NEAR(road->SecondsUntilLinedUp(), timer + FRAME + road->RotationDuration(), 1e-5) << frame;
        EXPECT_EQ(seconds->GetText(), shown(road->SecondsUntilLinedUp())) << frame;
        if (predictedAt == -1.0) {
            // Parsing stops at the space before the unit, so "3.4 s" yields 3.4. Taking the
            // printed text means the tolerance above must allow for a tenth of rounding.
            predictedAt = now + std::stod(seconds->GetText());
        }
        ++checked;
    }
    EXPECT_EQ(predictedAt, -2.0) << "saw it turn away and line up again";
    // Guards against passing with hardly any frames spent out of line.
    EXPECT_GT(checked, 100);
}

TEST_F(FailHelpTest, TwoFailsAtOnePlaceBringTheWaitPromptAtOnceForTheRestOfTheSitting) {
    auto* prompt = Find<ControlPrompt>("HUD/WaitHint");
    GameObject* hand = world->ActiveScene()->Find("HUD/WaitHint/Hand");
    ASSERT_TRUE(prompt && hand);
    LevelFailReason offTheApproach;
    offTheApproach.cause = LevelFailCause::RoadLost;
    offTheApproach.by = "Road/Approach";
    LevelFailReason elsewhere = offTheApproach;
    elsewhere.by = "RotatingRoad/Section/Deck";
    // Note returns the running count for that level and reason; a different place or a different
    // level counts separately.
    EXPECT_EQ(FailMemory::Note("Level5", offTheApproach), 1);
    EXPECT_EQ(FailMemory::Note("Level5", elsewhere), 1);
    EXPECT_EQ(FailMemory::Note("Level6", offTheApproach), 1);
    EXPECT_FALSE(FailMemory::RepeatedIn("Level5")) << "three fails, but none twice at one place";

    StepSeconds(0.5); // the start panel takes a tap once the level has arrived
    input->SetPointer({540, 1100});
    input->SetButton(0, true);
    Step();
    input->SetButton(0, false);
    for (int frame = 0; frame < 60 * 10 && ObstacleHint::Wanted() == DashboardControl::None; ++frame) {
        Step();
    }
    ASSERT_EQ(ObstacleHint::Wanted(), DashboardControl::Lever) << "held at the barrier";
    // Two frames are far shorter than the normal delay, so the hand must still be hidden.
    Step(2);
    EXPECT_FALSE(hand->ActiveSelf()) << "a first-time player gets a moment to try";
    // Noted while the vehicle is already waiting, which shows that the delay is looked up during
    // the wait and not fixed when it began.
    EXPECT_EQ(FailMemory::Note("Level5", offTheApproach), 2);
    Step();
    EXPECT_TRUE(hand->ActiveSelf()) << "after the second fail there the hand shows at once";
    // Without a repeated fail the given delay would apply; after one it drops to zero.
    EXPECT_EQ(ObstacleHint::PromptDelay(0.5f), 0.0f);
}

} // namespace
