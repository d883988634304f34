// The start panel of the shipped first level takes only a tap the player meant for it: none made
// while the level is still arriving, none left over from the previous screen.

#include "engine/core/Subsystem.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/ui/LevelStartPanel.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

/// Counts finished scene loads.
class LoadCount : public Subsystem {
public:
    int loads = 0;
    void OnSceneLoaded(Scene&) override { ++loads; }
};

// On the reference screen (y up): the middle of the start panel's tap area, and the 3D dashboard's
// push button, where a player's late press after a fail lands.
constexpr glm::vec2 PANEL{540, 1100}, DASHBOARD_BUTTON{170, 288};
constexpr int FRAMES_PER_SECOND = 60;

class StartGateTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        loads = &world->AddSubsystem<LoadCount>();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 5);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    }
    /// Plays the level from its start panel into a fail and on until the reload has happened: the
    /// next frame is the reloaded level's first. The pointer is left as `holding` says.
    void FailAndReload(bool holding) {
        StepSeconds(0.6);
        Tap(PANEL);
        ASSERT_TRUE(Started()) << "the first attempt starts";
        StepSeconds(1);
        input->SetPointer(DASHBOARD_BUTTON);
        if (holding) {
            input->SetButton(0, true);
        }
        const int before = loads->loads;
        GameManager::Instance()->LevelFail(LevelFailReason{});
        for (int frame = 0; frame < 3 * FRAMES_PER_SECOND && loads->loads == before; ++frame) {
            Step();
        }
        ASSERT_EQ(loads->loads, before + 1) << "the fail reloads the level";
        ASSERT_FALSE(Started()) << "the reloaded level waits at its start panel";
    }
    /// The start hides the hint panel (and sets the vehicle going).
    bool Started() const { return !world->ActiveScene()->Find("HUD/StartPanel/HintPanel")->ActiveSelf(); }
    LoadCount* loads = nullptr;
};

TEST_F(StartGateTest, ATapWhileTheLevelArrivesDoesNothingAndOneAfterTheGateStarts) {
    // Frames after the reload at which a tap goes down: the stray taps of a first-time player land
    // 0.13 to 0.45 s after the load, while the level fades in from black.
    struct Case {
        int pressFrame;
        bool starts;
    };
    bool first = true;
    for (const Case c : {Case{0, false}, Case{8, false}, Case{15, false}, Case{21, false}, Case{27, false},
                         Case{30, true}, Case{45, true}}) {
        SCOPED_TRACE(c.pressFrame);
        if (!first) { // a fresh world for each case
            TearDown();
            SetUp();
        }
        first = false;
        FailAndReload(false);
        Step(c.pressFrame);
        Tap(DASHBOARD_BUTTON); // the press meant for the dashboard, which is not there yet
        Step();
        EXPECT_EQ(Started(), c.starts);
        if (!c.starts) {
            StepSeconds(1);
            EXPECT_FALSE(Started()) << "a refused tap is not kept for later";
            Tap(PANEL);
            EXPECT_TRUE(Started()) << "the next tap starts the level";
        }
    }
}

TEST_F(StartGateTest, APressHeldAcrossTheReloadNeverStartsTheLevel) {
    FailAndReload(true);
    StepSeconds(1);
    auto* panel = world->ActiveScene()->Find("HUD/StartPanel")->GetComponent<LevelStartPanel>();
    ASSERT_TRUE(panel->AcceptsStart()) << "released well after the gate opened";
    input->SetButton(0, false);
    Step(2);
    EXPECT_FALSE(Started());
    Tap(PANEL);
    EXPECT_TRUE(Started());
}

TEST_F(StartGateTest, APressThatBeganBeforeTheGateDoesNotStartWhenReleasedAfterIt) {
    FailAndReload(false);
    Step(18);
    input->SetPointer(PANEL);
    input->SetButton(0, true);
    StepSeconds(0.5);
    input->SetButton(0, false);
    Step(2);
    EXPECT_FALSE(Started());
    Tap(PANEL);
    EXPECT_TRUE(Started());
}

TEST_F(StartGateTest, ADoubleTapOnNextDoesNotStartTheNextLevelUnderItsHint) {
    StepSeconds(0.6);
    Tap(PANEL);
    ASSERT_TRUE(Started());
    const int before = loads->loads;
    GameManager::Instance()->LevelComplete();
    StepSeconds(1.2);
    const glm::vec2 next{540, 0.34f * 1920};
    Tap(next);
    Step();
    ASSERT_EQ(loads->loads, before + 1) << "NEXT loads the next level";
    Tap(next); // the second half of the double tap lands on the new start panel
    Step(3);
    EXPECT_FALSE(Started()) << "the hint stays";
}

TEST_F(StartGateTest, TheFirstAttemptFromAFreshLoadIsGatedToo) {
    Step(10);
    Tap(PANEL);
    EXPECT_FALSE(Started());
    StepSeconds(0.5);
    Tap(PANEL);
    EXPECT_TRUE(Started());
}

} // namespace
