/*
 * Builds a straight road, one bridge, a brake volume and a vehicle in code, then steps the world
 * and checks who is held, who is released and how the bridge turns. After EnableFollowing, Drive
 * moves the vehicle along the road until its child collider enters the volume; the trigger then
 * stops the follower and raises OnCarBraked, which the fixture counts in `brakes`. Button presses
 * go through static events, so one raise reaches every bridge in the world. A bridge has to have
 * lived through its first frame before a press can toggle it, which is why stepping comes before
 * pressing.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/common/PathTrigger.h"
#include "game/player/ISquishable.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Sits on the child that carries the collider, not on the vehicle's root, so a count here shows
// that the squish went to the object that touched the volume.
class Squash : public Component, public ISquishable {
public:
    int squishes = 0;
    void Squish() override { ++squishes; }
};

/// Drives the follower every frame (the state machine's job in the game).
class Drive : public Component {
public:
    void OnTick() override { GetComponent<PlayerPathFollower>()->FollowPath(); }
};

/// A straight road along +Z, a bridge whose brake volume spans z 9..11, and a vehicle at z 0.
class BridgeTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
        path = world->CreateObject("Road")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 50}});
        bridges[0] = MakeBridge("Bridge", BridgeStateManager::BridgeState::Close);
        GameObject* brake = world->CreateObject("Brake");
        brake->GetTransform().SetPosition({0, 1, 10});
        brake->AddComponent<BoxCollider>()->SetTrigger(true);
        brake->GetComponent<BoxCollider>()->SetSize({4, 2, 2});
        trigger = brake->AddComponent<BridgeTrigger>();
        trigger->_bridge = bridges[0];

        GameObject* car = world->CreateObject("Car");
        // Kept inactive until the path is assigned and the collider child is attached, so the
        // vehicle starts its life complete.
        car->SetActive(false);
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = path;
        car->AddComponent<Drive>();
        GameObject* body = world->CreateObject("Body");
        body->GetTransform().SetParent(&car->GetTransform(), false);
        // The box reaches 1.5 ahead of the vehicle's origin, so it first touches the brake's near
        // face at z 9 when the vehicle is at z 7.5. It spans y -0.5 to 0.5 and the volume y 0 to
        // 2, so the two do overlap in height.
        body->AddComponent<BoxCollider>()->SetSize({1.5f, 1, 3});
        squash = body->AddComponent<Squash>();
        car->SetActive(true);
        braked = BridgeTrigger::OnCarBraked.Subscribe([this](BridgeTrigger*, const EventArgs&) { ++brakes; });
        // Runs the first frame, in which the bridge enters its initial state; a test may therefore
        // press the button straight away.
        Step();
    }
    // Returns a bridge that has not entered any state yet: the root is activated only after both
    // halves and the initial state are set, and the caller has to step once before toggling it.
    BridgeStateManager* MakeBridge(const char* name, BridgeStateManager::BridgeState initial) {
        GameObject* root = world->CreateObject(name);
        root->SetActive(false);
        auto* bridge = root->AddComponent<BridgeStateManager>();
        for (const char* part : {"Left", "Right"}) {
            GameObject* half = world->CreateObject(part);
            half->GetTransform().SetParent(&root->GetTransform(), false);
            (std::string(part) == "Left" ? bridge->_leftPart : bridge->_rightPart) = &half->GetTransform();
        }
        bridge->_initialState = initial;
        // Short enough that the 0.2 s the tests wait covers a whole turn twice over.
        bridge->_rotationDuration = 0.1f;
        root->SetActive(true);
        return bridge;
    }
    // The handlers run inside Raise, so a test can check the new state on the next line without
    // stepping; only the rotation needs time.
    void Press() { UIPushButton::OnPushButtonPressed.Raise(nullptr); }
    float LeftX(BridgeStateManager* b) {
        float x = b->LeftPart()->LocalEulerAngles().x;
        // Euler angles can come back as 0 to 360, so the upper half is folded to negative values:
        // 300 becomes -60, the angle of a raised half.
        return x > 180 ? x - 360 : x;
    }

    SplinePath* path = nullptr;
    // The second slot stays null except in the test that makes a second bridge.
    BridgeStateManager* bridges[2] = {};
    BridgeTrigger* trigger = nullptr;
    PlayerPathFollower* follower = nullptr;
    Squash* squash = nullptr;
    int brakes = 0;
    Subscription braked;
};

TEST_F(BridgeTest, ClosedBridgeHoldsTheVehicleUntilOnePressOpensIt) {
    StepSeconds(0.2);
    EXPECT_NEAR(LeftX(bridges[0]), -60.0f, 0.1f) << "the initial state is entered on the first frame";
    follower->EnableFollowing();
    // The cap of 600 steps, 10 s at 60 frames a second, makes a vehicle that never brakes fail the
    // expectations below instead of looping forever.
    for (int i = 0; i < 600 && brakes == 0; ++i) {
        Step();
    }
    EXPECT_EQ(brakes, 1);
    EXPECT_FALSE(follower->CanFollow());
    EXPECT_EQ(squash->squishes, 1) << "the entering collider's own object squashes";
    EXPECT_EQ(bridges[0]->GetPlayerPathFollower(), follower);
    Press();
    EXPECT_TRUE(follower->CanFollow()) << "released at the moment of the state change";
    EXPECT_EQ(bridges[0]->CurrentState(), &bridges[0]->OpenedState);
    StepSeconds(0.2);
    EXPECT_NEAR(LeftX(bridges[0]), 0.0f, 0.1f);
    Press(); // raises it again without stopping the vehicle inside the volume
    EXPECT_TRUE(follower->CanFollow());
    StepSeconds(3);
    EXPECT_EQ(brakes, 1);
}

TEST_F(BridgeTest, AHeldVehicleThatSettlesBackOutOfTheBrakeWaitsForThePressButOneLiftedAwayIsForgotten) {
    // The brake stops the vehicle as its front first touches the volume; a resting body that then
    // settles back out of it is still the one waiting there. A machine lifting it (its body made
    // kinematic) takes it out of the bridge's hands.
    for (bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "lifted away" : "settled back");
        auto* body = follower->GetComponent<Rigidbody>();
        // There is no ground in this world, so a dynamic body would fall away from the volume if
        // gravity stayed on.
        body->SetUseGravity(false);
        body->SetKinematic(false);
        follower->GetTransform().SetPosition({0, 0, 0});
        follower->SetNewPath(path, PathEndMode::Stop);
        // Has to go back to zero each round, because the loop below ends as soon as it is not
        // zero.
        brakes = 0;
        follower->EnableFollowing();
        for (int i = 0; i < 600 && brakes == 0; ++i) {
            Step();
        }
        ASSERT_EQ(brakes, 1);
        body->SetKinematic(lifted);
        // The front stops at about z 9, so one unit back leaves it near z 8, clear of the volume.
        // The body's kinematic flag is set first, since that is what tells the two cases apart
        // when the volume is left.
        follower->GetTransform().SetPosition(follower->GetTransform().Position() - glm::vec3(0, 0, 1));
        Step();
        Step();
        EXPECT_EQ(bridges[0]->GetPlayerPathFollower(), lifted ? nullptr : follower);
        Press();
        EXPECT_EQ(follower->CanFollow(), !lifted);
        Press(); // raised again for the next round
        // In the round that settled back, the press released the vehicle, so it has to be stopped
        // before it is put at the start again.
        follower->DisableFollowing();
    }
}

TEST_F(BridgeTest, OpenBridgeLetsTheVehicleThroughAndBothButtonKindsToggleEveryBridge) {
    Press();
    EXPECT_EQ(bridges[0]->CurrentState(), &bridges[0]->OpenedState);
    bridges[1] = MakeBridge("Second", BridgeStateManager::BridgeState::Open);
    // Lets the second bridge enter Open; the click that follows then closes both, and the press
    // after it opens both again for the vehicle.
    Step();
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    EXPECT_EQ(bridges[0]->CurrentState(), &bridges[0]->ClosedState);
    EXPECT_EQ(bridges[1]->CurrentState(), &bridges[1]->ClosedState) << "two bridges toggle together";
    Press();
    follower->EnableFollowing();
    StepSeconds(6);
    EXPECT_EQ(brakes, 0);
    EXPECT_TRUE(follower->CanFollow());
    // The volume ends at z 11, so the vehicle's origin has gone right past it.
    EXPECT_GT(follower->GetTransform().Position().z, 12.0f);
}

TEST_F(BridgeTest, PathTriggerHandsItsPathOnEveryEntry) {
    auto* other = world->CreateObject("Other")->AddComponent<SplinePath>();
    // Runs parallel to the road but 5 to the side, so the vehicle's x alone tells which path it is
    // really following.
    other->SetPoints({{5, 0, 0}, {5, 0, 50}});
    GameObject* volume = world->CreateObject("Switch");
    volume->GetTransform().SetPosition({0, 1, 3});
    volume->AddComponent<BoxCollider>()->SetTrigger(true);
    volume->AddComponent<PathTrigger>()->_path = other;
    Press(); // open the bridge out of the way
    follower->EnableFollowing();
    StepSeconds(3);
    EXPECT_EQ(follower->Path(), other);
    EXPECT_NEAR(follower->GetTransform().Position().x, 5.0f, 1e-3f);
}

} // namespace
