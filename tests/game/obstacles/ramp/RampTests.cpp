/*
 * Drives a vehicle along a straight road over the ramp prefab and checks what the ramp, the
 * vehicle's state machine and the dust pool do on the way. A button press raises or lowers the
 * ramp, the start trigger sends the vehicle along the jump path or the flat path, and the end
 * trigger lands it and hands it to the road again. The tests watch this through the current
 * states, the follower's path and a count of landing events. Much depends on order: the ramp takes
 * its first state in a step, and a press counts only while no vehicle is on it.
 */
#include "engine/animation/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/effects/GroundHitEffect.h"
#include "game/effects/GroundHitEffectPool.h"
#include "game/effects/LandingDust.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/ramp/RampDirectionalArrowGroup.h"
#include "game/obstacles/ramp/RampEndTrigger.h"
#include "game/obstacles/ramp/RampStartTrigger.h"
#include "game/obstacles/ramp/RampStateManager.h"
#include "game/player/CarVisualEffects.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

/// The shipped ramp at the origin (its foot at z -10, the gap from z -4 to 4, the end trigger at
/// z 10.5) on a straight road from z -30 to 40, and a vehicle with its follower, state machine,
/// health and landing dust at z -20.
class RampTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadProjectSettings());
        world->CreateScene("Level");
        gameManager = world->CreateObject("Managers")->AddComponent<GameManager>();
        GameObject* dust = world->CreateObject("Dust");
        // The template stays inactive so that it is only a pattern for the pool to copy and plays
        // no dust of its own.
        dust->SetActive(false);
        dust->AddComponent<GroundHitEffect>();
        pool = world->CreateObject("DustPool")->AddComponent<GroundHitEffectPool>();
        pool->_objectPrefab = dust->GetComponent<GroundHitEffect>();
        road = world->CreateObject("Road")->AddComponent<SplinePath>();
        road->SetPoints({{0, 0, -30}, {0, 0, 40}});
        std::string error;
        GameObject* prefab = world->Assets().LoadPrefab("prefabs/obstacles/Ramp", error);
        ASSERT_TRUE(prefab) << error;
        GameObject* rampObject = world->Instantiate(*prefab);
        ramp = rampObject->GetComponent<RampStateManager>();
        // The prefab cannot refer to a road of the scene, so the path the vehicle joins after
        // landing is set here.
        rampObject->GetComponentInChildren<RampEndTrigger>()->_landPath = road;
        start = rampObject->GetComponentInChildren<RampStartTrigger>();

        GameObject* car = world->CreateObject("Car");
        // The car is inactive while it is put together, so that its components and fields are all
        // in place when it comes alive.
        car->SetActive(false);
        car->GetTransform().SetPosition({0, 0, -20});
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        // Centre height 0.8 less half of 1.6 puts the bottom of the box at y 0, level with the
        // road. Half of the length 3.6 puts its nose 1.8 ahead of the position the tests compare.
        car->AddComponent<BoxCollider>()->SetCenter({0, 0.8f, 0});
        car->GetComponent<BoxCollider>()->SetSize({1.8f, 1.6f, 3.6f});
        follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = road;
        // At 8 units a second the 32 units from z -20 to z 12 take between four and five seconds,
        // well inside the ten that DriveTo allows.
        follower->_topSpeed = 8.0f;
        follower->_acceleration = 10.0f;
        player = car->AddComponent<PlayerStateManager>();
        health = car->AddComponent<PlayerHealth>();
        car->AddComponent<LandingDust>();
        car->SetActive(true);
        lands = PlayerLandState::OnLand.Subscribe([this](PlayerLandState*, const OnLandEventArgs& args) {
            ++landings;
            landedAt = args.playerPosition;
        });
    }
    void TearDown() override {
        GameTestWorld::TearDown();
        // Layers is static and outlives the world, so what the project settings put there is
        // cleared for the next test.
        Layers::Reset();
    }
    void Press() { UIPushButton::OnPushButtonPressed.Raise(nullptr); }
    /// Drives until the vehicle is past z, at most `seconds`.
    void DriveTo(float z, double seconds = 10.0) {
        // Ends at the first frame at or past z, or after seconds * 60 frames, 600 by default.
        // Running out of time is not reported here; the expectations after the call have to show
        // it.
        for (int i = 0; i < seconds * 60 && follower->GetTransform().Position().z < z; ++i) {
            Step();
        }
    }
    float HingeAngle() {
        // Euler angles are read as 0 to 360, so a hinge raised by 15 degrees may read 345; taking
        // off 360 gives the signed -15 that the test compares.
        float x = ramp->GetGameObject().GetTransform().Find("Hinge")->LocalEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    GameManager* gameManager = nullptr;
    GroundHitEffectPool* pool = nullptr;
    SplinePath* road = nullptr;
    RampStateManager* ramp = nullptr;
    RampStartTrigger* start = nullptr;
    PlayerPathFollower* follower = nullptr;
    PlayerStateManager* player = nullptr;
    PlayerHealth* health = nullptr;
    int landings = 0;
    glm::vec3 landedAt{0.0f};
    // Declared last and so destroyed first: the handler writes to the counters above through this.
    Subscription lands;
};

TEST_F(RampTest, AVehicleModelWithItsOwnEffectsRaisesOnePuffALanding) {
    // The shipped vehicles carry CarVisualEffects on their model under the player's LandingDust:
    // both answer the landing, and only one may take a puff from the pool.
    GameObject* model = world->CreateObject("Model");
    model->GetTransform().SetParent(&follower->GetTransform(), false);
    model->AddComponent<CarVisualEffects>()->_carVisual = model;
    Press();
    follower->EnableFollowing();
    DriveTo(12.0f);
    ASSERT_EQ(landings, 1);
    // An effect still playing is out of the pool and not counted as idle, so it gets time to
    // finish.
    StepSeconds(2.0);
    // The pool makes an effect when none is idle. Two listeners taking one for the same landing
    // would leave two idle effects here.
    EXPECT_EQ(pool->IdleCount(), 1u) << "one dust burst for one landing";
}

TEST_F(RampTest, RaisedTheVehicleJumpsTheButtonWaitsAndItLandsOncePastTheGap) {
    Step();
    EXPECT_EQ(ramp->CurrentState(), &ramp->DownState) << "the prefab starts lowered";
    Press();
    EXPECT_EQ(ramp->CurrentState(), &ramp->UpState);
    // The state changes within the press, but the hinge follows its animation and needs these 30
    // frames to reach its end angle.
    StepSeconds(0.5);
    EXPECT_NEAR(HingeAngle(), -15.0f, 0.01f) << "raised by its animator";
    follower->EnableFollowing();
    DriveTo(-9.0f);
    EXPECT_EQ(player->CurrentState(), &player->JumpState);
    EXPECT_EQ(follower->Path(), start->_jumpPath.Get());
    EXPECT_EQ(ramp->CurrentState(), &ramp->BusyState);
    // The busy ramp remembers the state it was locked in, and goes back to it once the vehicle has
    // landed.
    EXPECT_EQ(ramp->LastState, &ramp->UpState);
    Press();
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    EXPECT_EQ(ramp->CurrentState(), &ramp->BusyState) << "locked while the vehicle is on it";
    DriveTo(0.0f);
    EXPECT_GT(follower->GetTransform().Position().y, 1.5f) << "in the air over the gap";
    EXPECT_EQ(landings, 0);
    DriveTo(12.0f);
    EXPECT_EQ(landings, 1);
    // Read this together with the count above: landedAt starts at zero, so its height says nothing
    // unless a landing was heard.
    EXPECT_NEAR(landedAt.y, 0.0f, 0.1f) << "on the ground again";
    EXPECT_EQ(player->CurrentState(), &player->GroundedState);
    EXPECT_EQ(follower->Path(), road) << "the landing path";
    EXPECT_EQ(ramp->CurrentState(), &ramp->UpState);
    EXPECT_EQ(pool->IdleCount(), 1u) << "a dust burst was taken where it landed, played and put back";
    Press();
    EXPECT_EQ(ramp->CurrentState(), &ramp->DownState) << "answers the button again";
    DriveTo(30.0f);
    EXPECT_EQ(landings, 1) << "lands once";
}

// Without a press the start trigger chooses the flat path. The end trigger announces a landing all
// the same, which is also what brings the ramp back from busy to lowered.
TEST_F(RampTest, LoweredTheVehicleStaysFlatButStillLands) {
    Step();
    follower->EnableFollowing();
    DriveTo(0.0f);
    EXPECT_EQ(follower->Path(), start->_flatPath.Get());
    EXPECT_EQ(player->CurrentState(), &player->GroundedState) << "no jump";
    EXPECT_NEAR(follower->GetTransform().Position().y, 0.0f, 0.01f);
    DriveTo(12.0f);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(ramp->CurrentState(), &ramp->DownState);
}

TEST_F(RampTest, ArrowsBobAllLevelAndTurnOverWithEveryChange) {
    RampDirectionalArrowGroup* arrows = ramp->RampDirectionalArrowGroup();
    // Read before the first step, because the arrows leave their authored height as soon as they
    // bob.
    const float authored = arrows->GetTransform().LocalPosition().y;
    Step();
    // Start values far outside the bob, so the first sample replaces both. The 180 frames give
    // three seconds to meet both ends.
    float low = 100, high = -100;
    for (int i = 0; i < 180; ++i) {
        Step();
        float y = arrows->GetTransform().LocalPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_NEAR(low, authored, 0.05f);
    EXPECT_NEAR(high, arrows->_targetYValue, 0.05f);
    // The ramp starts lowered, so the first press raises it. No step follows a press: the arrows
    // must have turned within the call.
    for (bool up : {true, false, true}) {
        Press();
        for (auto& arrow : arrows->_directionalArrowArray) {
            // The arrow's own up axis in its parent's space. A half turn about x takes (0, 1, 0)
            // to (0, -1, 0), while a turn stopped halfway would leave y near 0 and z near 1 or -1.
            glm::vec3 pointing = arrow->LocalRotation() * glm::vec3(0, 1, 0);
            EXPECT_NEAR(pointing.y, up ? 1.0f : -1.0f, 1e-4f) << up;
            EXPECT_NEAR(pointing.z, 0.0f, 1e-4f) << "turned over about x";
        }
    }
}

TEST_F(RampTest, AVehicleWreckedInTheAirNeitherLandsNorLocksTheRampAndFailsOnce) {
    int fails = 0;
    auto failed = gameManager->OnLevelFail.Subscribe([&](GameManager*, const EventArgs&) { ++fails; });
    Step();
    Press();
    follower->EnableFollowing();
    DriveTo(-2.0f);
    ASSERT_EQ(player->CurrentState(), &player->JumpState);
    // The force is zero because this test needs the wreck and not a throw; the position is set by
    // hand next.
    health->Destroy(0.0f);
    // Carried on through the end trigger as if it had flown on.
    follower->GetTransform().SetPosition({0, 0, 10.5f});
    Step(3);
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(player->CurrentState(), &player->JumpState);
    // The end trigger must free the ramp even for a wreck, although no landing is announced, or
    // the button would stay dead.
    EXPECT_EQ(ramp->CurrentState(), &ramp->UpState) << "unlocked";
    follower->EnableFollowing(); // a brake letting go, say
    EXPECT_FALSE(follower->CanFollow()) << "a wreck never drives again";
    // The fail comes about a second after the wreck; three seconds leave room for a second one to
    // show.
    StepSeconds(3.0);
    EXPECT_EQ(fails, 1);
}

} // namespace
