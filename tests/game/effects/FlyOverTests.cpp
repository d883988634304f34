/*
 * Loads a level through the build list and follows the camera flight that comes before play:
 * whether it runs, how it ends and what it leaves in the preferences. The flight depends on a
 * static switch, which SetUp turns on and TearDown turns off again before the base class takes the
 * world down. The tests let frames pass or tap, then read the flight state, the time scale and the
 * seen key, which must agree with one another. The last test builds its own small scene instead.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/log/Log.h"
#include "game/effects/CMFlyOver.h"
#include "game/flow/GameManager.h"
#include "support/GameTestWorld.h"

#include <glm/glm.hpp>

using namespace engine;

namespace {

constexpr int CRANE_OVER_CHASM = 8; // Level6 in the shipped build list

class FlyOverTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        game::CMFlyOver::SetEnabled(true);
    }
    void TearDown() override {
        game::CMFlyOver::SetEnabled(false);
        GameTestWorld::TearDown();
    }
    // The returned component belongs to the scene just loaded, so a test that loads the level
    // again must take the new pointer and drop the old one.
    game::CMFlyOver* LoadLevel() {
        // EXPECT_TRUE, because the fatal ASSERT macros only compile in functions that return void.
        EXPECT_TRUE(world->LoadSceneImmediate(CRANE_OVER_CHASM)) << world->LastLoadError();
        Step();
        return world->ActiveScene()->Find("CameraRig/FlyOverCam")->GetComponent<game::CMFlyOver>();
    }
    glm::vec3 ChasePosition() const {
        return world->ActiveScene()->Find("CameraRig/PlayerCam")->GetTransform().Position();
    }
};

TEST_F(FlyOverTest, FirstStartStopsTheClockFliesTheRouteAndTheStartTapEndsItOnce) {
    game::CMFlyOver* fly = LoadLevel();
    ASSERT_TRUE(fly);
    EXPECT_TRUE(fly->IsFlying());
    Step(40); // past the fade-in
    EXPECT_EQ(world->Time().timeScale, 0.0) << "the level clock stands still during the flight";
    Step(60);
    EXPECT_GT(glm::distance(Camera::Main()->GetTransform().Position(), ChasePosition()), 8.0f)
        << "the view is away over the route";
    // The key is still unset well into the flight: it is the end of a flight that marks the level
    // as seen, not its beginning.
    EXPECT_EQ(prefs->GetInt(game::CMFlyOver::SeenKey("Level6"), 0), 0);
    int starts = 0;
    auto started = game::GameManager::Instance()->OnLevelStart.Subscribe(
        [&](game::GameManager*, const EventArgs&) { ++starts; });
    // A tap on the start panel during the flight ends the flight and nothing else: the player
    // gets to read the hint before the level starts.
    Tap({540, 1100});
    EXPECT_FALSE(fly->IsFlying());
    EXPECT_EQ(world->Time().timeScale, 1.0);
    EXPECT_EQ(prefs->GetInt(game::CMFlyOver::SeenKey("Level6"), 0), 1);
    EXPECT_EQ(starts, 0) << "the tap that ends the flight does not start the level";
    Tap({540, 1100});
    EXPECT_EQ(starts, 1) << "the next tap starts it";
    Step(90);
    EXPECT_LT(glm::distance(Camera::Main()->GetTransform().Position(), ChasePosition()), 0.01f)
        << "back on the chase camera";
    // The same level again: seen, so it starts straight away.
    fly = LoadLevel();
    EXPECT_FALSE(fly->IsFlying());
    Step(60);
    EXPECT_EQ(world->Time().timeScale, 1.0);
}

TEST_F(FlyOverTest, AnUntouchedFlightEndsByItselfAndAReplayOrHeadlessRunNeverSeesOne) {
    game::CMFlyOver* fly = LoadLevel();
    ASSERT_TRUE(fly && fly->IsFlying());
    // The wait is summed from the component's own timings, so it follows a change to them, with
    // 0.2 s to spare.
    StepSeconds(fly->_startDelay + fly->_maxDuration + fly->_holdAtGoal + 0.2);
    EXPECT_FALSE(fly->IsFlying());
    EXPECT_EQ(world->Time().timeScale, 1.0);
    EXPECT_EQ(prefs->GetInt(game::CMFlyOver::SeenKey("Level6"), 0), 1);

    // Without this the level would count as seen from the flight above, and the check below would
    // pass whatever the switch does.
    prefs->DeleteKey(game::CMFlyOver::SeenKey("Level6"));
    game::CMFlyOver::SetEnabled(false); // what the executable does for --replay and --headless
    fly = LoadLevel();
    EXPECT_FALSE(fly->IsFlying());
    Step(60);
    EXPECT_EQ(world->Time().timeScale, 1.0);
}

TEST_F(FlyOverTest, ALevelWithoutARouteStartsWithoutAFlyOverAndSaysSo) {
    world->CreateScene("NoFinish");
    GameObject* vehicle = world->CreateObject("Vehicle");
    auto* chase = world->CreateObject("Chase")->AddComponent<VirtualCamera>();
    chase->SetFollow(&vehicle->GetTransform());
    GameObject* object = world->CreateObject("FlyOverCam");
    // Kept inactive until _vehicleCamera is assigned, so that the component is wired by the time
    // it becomes active.
    object->SetActive(false);
    object->AddComponent<VirtualCamera>();
    auto* fly = object->AddComponent<game::CMFlyOver>();
    fly->_vehicleCamera = chase;
    object->SetActive(true);
    Step(2);
    EXPECT_FALSE(fly->IsFlying());
    EXPECT_EQ(world->Time().timeScale, 1.0);
    bool warned = false;
    for (auto& line : logs.lines) {
        warned |= line.level == LogLevel::Warning && line.message.find("no route") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

} // namespace
