// The shipped vehicle's door and engine sound in level 1.

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/flow/GameManager.h"
#include "game/player/CarAnimation.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Each test gets a freshly loaded scene at build index 3, one frame in and not yet started. The
// component pointers belong to that scene.
class CarSoundAndDoorTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        Step();
        GameObject* car = world->ActiveScene()->Find("Ambulance");
        // Takes an animator and an audio source from below the vehicle's root; the test asserts
        // that both were found before it uses them.
        door = car->GetComponentInChildren<Animator>();
        engineSound = car->GetComponentInChildren<AudioSource>();
        follower = car->GetComponent<PlayerPathFollower>();
    }
    Animator* door = nullptr;
    AudioSource* engineSound = nullptr;
    PlayerPathFollower* follower = nullptr;
};

TEST_F(CarSoundAndDoorTest, TheDoorClosesAtTheStartAndTheEngineRunsWhileTheVehicleDrives) {
    ASSERT_NE(door, nullptr);
    ASSERT_NE(engineSound, nullptr);
    EXPECT_TRUE(door->IsInState("Open")) << "the driver has not got in yet";
    EXPECT_FALSE(engineSound->IsPlaying());

    // Starts as true so that the check below also fails when the event never fires, not only when
    // the door has already left its open state.
    bool triggerSetYet = true;
    auto closed = CarAnimation::OnDoorClosed.Subscribe([&](CarAnimation*, const EventArgs&) {
        // Announced first, then the trigger is set in the same handling.
        triggerSetYet = !door->IsInState("Open");
    });
    GameManager::Instance()->LevelStart();
    Step();
    EXPECT_FALSE(triggerSetYet);
    EXPECT_TRUE(door->IsInState("Closing"));
    EXPECT_TRUE(engineSound->IsPlaying());
    EXPECT_TRUE(engineSound->Loop());

    StepSeconds(8); // to the raised bridge, where the vehicle stops
    // Fatal, because the silence checked next says something only about a vehicle that has really
    // stopped.
    ASSERT_FALSE(follower->CanFollow());
    EXPECT_FALSE(engineSound->IsPlaying()) << "stopped with the vehicle";
}

} // namespace
