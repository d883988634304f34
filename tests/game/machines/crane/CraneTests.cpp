/*
 * Drives the crane prefab through its empty, pick-up, loaded and drop-off states by raising the
 * button and wheel events and stepping time, and tries the pick-up and drop-off volumes on a car
 * built in code. CraneTest holds the crane, its fan and the latest crate. A press tells the load
 * at once that it is picked, but the claw takes hold of it later, so the asserts depend on how
 * much time has run since the press. The events belong to classes and not to objects, so they are
 * raised with a null sender. CraneTriggerTest works without a crane.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "engine/tween/Tweens.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/flow/ConstUtils.h"
#include "game/machines/IPickable.h"
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneClawVisualEffect.h"
#include "game/machines/crane/CraneDropOffTrigger.h"
#include "game/machines/crane/CranePickUpTrigger.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/rock/RockCollision.h"
#include "game/machines/rock/RockStateManager.h"
#include "game/player/ISquishable.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"
#include "support/GameTestWorld.h"

#include <cmath>

using namespace engine;
using namespace game;

namespace {

/// A pickable that counts what the machine tells it.
class CountingPickable : public Component, public IPickable {
public:
    int picks = 0, drops = 0;
    float lastDrop = -1.0f;
    // Neither call touches the object, so the parenting, the lift and the body changes that the
    // crate tests see are the crane's own work.
    void Pick(float) override { ++picks; }
    void Drop(float duration) override {
        ++drops;
        lastDrop = duration;
    }
};

class Squash : public Component, public ISquishable {
public:
    int squishes = 0;
    void Squish() override { ++squishes; }
};

// Brings an angle into -180 to 180, so that a turn to the left of zero can be compared with a
// negative number. fmod keeps the sign and leaves less than a full turn, so one correction is
// enough: 340 becomes -20, -190 becomes 170, and 180 stays 180.
float Wrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    return degrees > 180.0f ? degrees - 360.0f : degrees < -180.0f ? degrees + 360.0f : degrees;
}

/// The shipped crane at the origin, its claw 9 along +Z over a flat road, with whatever a test puts
/// under it.
class CraneTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadProjectSettings()); // the layers the prefabs name
        world->CreateScene("Level");
        GameObject* ground = world->CreateObject("Ground");
        ground->SetLayer(Layers::NameToLayer("Path"));
        // Half the height of 0.5 puts the top of the road at y 0; it reaches 3 units to each side
        // of the claw's spot at z 9.
        ground->GetTransform().SetPosition({0, -0.25f, 9});
        ground->AddComponent<BoxCollider>()->SetSize({6, 0.5f, 6});
        craneRoot = Spawn("prefabs/machines/Crane.prefab.json", {0, 0, 0});
        crane = craneRoot->GetComponentInChildren<CraneStateManager>();
        fan = craneRoot->GetComponentInChildren<CraneClawVisualEffect>();
        // Counts pick-ups from any crane, as the event is the class's. The lambda writes into the
        // fixture, so the subscription is kept beside the fields it fills.
        picked = CranePickUpState::OnCranePickedUp.Subscribe(
            [this](CranePickUpState*, const OnCranePickedUpEventArgs& args) {
                ++pickedUp;
                pickedAt = args.cranePosition;
            });
        Step();
    }
    void TearDown() override {
        GameTestWorld::TearDown();
        // Layer names are held statically, so the ones loaded in SetUp are dropped here, after the
        // world that used them is torn down.
        Layers::Reset();
    }
    GameObject* Spawn(const std::string& prefab, const glm::vec3& at) {
        std::string error;
        GameObject* original = world->Assets().LoadPrefab(prefab, error);
        EXPECT_NE(original, nullptr) << error;
        return original ? world->Instantiate(*original, at, glm::quat(1, 0, 0, 0)) : nullptr;
    }
    /// A box pickable whose collider sits on a child on layer `childLayer`.
    GameObject* MakeCrate(const glm::vec3& at, int childLayer) {
        // The component gets a bare pointer while the fixture owns the settings. A second call
        // frees the earlier settings and redirects crate, so the crate before must be destroyed
        // first, as the drop test does.
        settings = std::make_unique<PickableSettingsSO>();
        // Becomes the crate's local y under the claw once it is held.
        settings->_heightOffset = -0.6f;
        GameObject* root = world->CreateObject("Crate");
        root->SetActive(false);
        root->GetTransform().SetPosition(at);
        root->AddComponent<Rigidbody>();
        crate = root->AddComponent<CountingPickable>();
        root->AddComponent<PickableSetting>()->_pickableSettingsSo = settings.get();
        GameObject* shell = world->CreateObject("Shell");
        shell->GetTransform().SetParent(&root->GetTransform(), false);
        shell->SetLayer(childLayer);
        shell->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        root->SetActive(true);
        return root;
    }
    void Press() { UIPushButton::OnPushButtonPressed.Raise(nullptr); }
    // Raises one event per frame, as from a wheel that is kept turning. The crane swings 40° a
    // second, so 60 frames make 40° and 30 frames 20°.
    void Turn(RotationDir direction, int frames) {
        for (int i = 0; i < frames; ++i) {
            OnSteeringWheelRotatedEventArgs args;
            args.rotationDir = direction;
            UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
            Step();
        }
    }
    Transform& Claw() { return *crane->Claw(); }

    GameObject* craneRoot = nullptr;
    CraneStateManager* crane = nullptr;
    CraneClawVisualEffect* fan = nullptr;
    CountingPickable* crate = nullptr;
    std::unique_ptr<PickableSettingsSO> settings;
    Subscription picked;
    int pickedUp = 0;
    glm::vec3 pickedAt{0.0f};
};

TEST_F(CraneTest, APressWithNothingPickableUnderTheClawDoesNothing) {
    struct Case {
        const char* what;
        bool blocker;
    };
    for (Case c : {Case{"only the road, out of reach", false}, Case{"a box without IPickable", true}}) {
        SCOPED_TRACE(c.what);
        GameObject* box = nullptr;
        if (c.blocker) {
            box = world->CreateObject("Box");
            box->GetTransform().SetPosition({0, 0.5f, 9});
            box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        }
        Step(2);
        Press();
        // A full second outlasts the 0.67 s of a pick-up, so a sequence begun by mistake would
        // show in the state or the count.
        Step(60);
        EXPECT_EQ(crane->CurrentState(), &crane->EmptyState);
        EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Deselected);
        EXPECT_EQ(pickedUp, 0);
        EXPECT_EQ(crane->ObjToPickTransform(), nullptr);
        if (box) {
            world->DestroyImmediate(box);
        }
    }
}

TEST_F(CraneTest, ThePickUpSequenceLowersTheClawTakesHoldAndRaisesTheLoad) {
    GameObject* rock = Spawn("prefabs/machines/RockSmall.prefab.json", {0, 0.35f, 9});
    auto* rockState = rock->GetComponent<RockStateManager>();
    auto* body = rock->GetComponent<Rigidbody>();
    float clawY = Claw().LocalPosition().y;
    Step(30); // the rock settles on the road
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Selected) << "would pick";

    Press();
    EXPECT_EQ(crane->CurrentState(), &crane->PickUpState);
    EXPECT_EQ(rockState->CurrentState(), &rockState->ElevatedState) << "Pick is called at once";
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(crane->ObjToPickTransform(), &rock->GetTransform());
    EXPECT_EQ(crane->PickedObj(), rock);
    Step();
    Press(); // ignored while the claw moves
    // The grab falls between the two checks: one frame and 0.2 s are about 0.22 s after the press,
    // and 0.1 s more makes 0.32.
    StepSeconds(0.2);
    EXPECT_EQ(pickedUp, 0) << "the claw is still on its way down";
    EXPECT_LT(Claw().LocalPosition().y, clawY - 2.0f);
    StepSeconds(0.1);
    EXPECT_EQ(pickedUp, 1);
    EXPECT_EQ(pickedAt, crane->GetTransform().Position());
    EXPECT_EQ(rock->GetTransform().Parent(), crane->RaycastPoint());
    EXPECT_NEAR(rock->GetTransform().LocalPosition().y, -0.45f, 1e-4f) << "the rock's height offset";
    // About 0.74 s in all since the press, just past the end of the lift.
    StepSeconds(0.42);
    EXPECT_EQ(crane->CurrentState(), &crane->LoadedState) << "loaded 0.67 s after the press";
    EXPECT_NEAR(Claw().LocalPosition().y, clawY, 1e-3f) << "back up";
    EXPECT_EQ(rock->Layer(), Layers::IGNORE_RAYCAST);
    EXPECT_GT(rock->GetTransform().Position().y, 3.0f) << "lifted with the claw";
    EXPECT_EQ(pickedUp, 1);
}

TEST_F(CraneTest, ADropReleasesTheLoadWhereverTheClawIsAndThenIgnoresPressesForTheDropDuration) {
    // The shell is on a layer other than 0, so a drop that merely reset it to the default would be
    // caught.
    GameObject* root = MakeCrate({0, 0.5f, 9}, Layers::NameToLayer("Water"));
    GameObject* shell = &root->GetTransform().GetChild(0)->GetGameObject();
    auto* body = root->GetComponent<Rigidbody>();
    Step(2);
    Press();
    StepSeconds(0.8);
    ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    EXPECT_EQ(crane->ObjToPickTransform(), &root->GetTransform()) << "the root is carried";
    EXPECT_EQ(crane->PickedObj(), shell) << "the hit collider's own object";
    EXPECT_EQ(shell->Layer(), Layers::IGNORE_RAYCAST);
    EXPECT_EQ(root->Layer(), 0) << "only the hit collider's object changes layer";
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, -0.6f, 1e-4f);

    // After 40° the claw, 9 from the pivot, is about 5.8 to the side, past the road's edge at 3.
    Turn(RotationDir::Right, 60); // 40°/s for a second: the claw over the grass, no drop-off zone
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Deselected);
    Press();
    EXPECT_EQ(crate->drops, 1) << "dropped without a drop-off zone";
    EXPECT_FLOAT_EQ(crate->lastDrop, 1.0f) << "the crane's drop duration";
    EXPECT_EQ(root->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(shell->Layer(), Layers::NameToLayer("Water")) << "its own earlier layer";
    // The drop clears what the pick-up noted about the load: its transform, the remembered layer
    // and the hit point.
    EXPECT_EQ(crane->ObjToPickTransform(), nullptr);
    EXPECT_EQ(crane->PickedObjLayerMask(), 0);
    EXPECT_EQ(crane->TargetHitPoint(), glm::vec3(0.0f));
    EXPECT_EQ(crane->CurrentState(), &crane->DropOffState);

    // A fresh crate under the claw waits out the drop time.
    world->DestroyImmediate(root);
    // No road lies under the claw here, so the new crate is made kinematic to hang in place while
    // the time runs. It also takes over the crate pointer, and its counters start at 0.
    MakeCrate(crane->RaycastPoint()->Position() - glm::vec3(0, 2.5f, 0), 0)
        ->GetComponent<Rigidbody>()
        ->SetKinematic(true);
    StepSeconds(0.5);
    Press();
    EXPECT_EQ(crate->picks, 0) << "ignored during the drop duration";
    // Together with the 0.5 s before, this passes the drop duration of 1 s, which the first press
    // fell short of.
    StepSeconds(0.6);
    EXPECT_EQ(crane->CurrentState(), &crane->EmptyState);
    Press();
    EXPECT_EQ(crate->picks, 1) << "picks again once empty";
}

TEST_F(CraneTest, TheFanTurnsGreenOverTheDropOffZoneAndBothButtonKindsWorkTheCrane) {
    GameObject* zone = world->CreateObject("DropOff");
    zone->SetTag(ConstUtils::CRANE_DROP_OFF);
    zone->GetTransform().SetPosition({0, 1, 9});
    zone->AddComponent<BoxCollider>()->SetSize({4, 2, 4});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    // Kept off until the load is up, so the first Selected can come only from the crate.
    zone->SetActive(false);
    MakeCrate({0, 0.5f, 9}, 0);
    Step(2);
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Selected) << "would pick";
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    StepSeconds(0.8);
    ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    Step();
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Deselected)
        << "the road is no drop-off";
    zone->SetActive(true);
    Step();
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Selected) << "over the zone";
    // Switching the zone off again shows that the fan is judged anew while loaded and does not
    // hold its last answer.
    zone->SetActive(false);
    Step();
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Deselected);
}

TEST_F(CraneTest, APickableWithoutSettingsIsStillCarriedRightAtTheClawWithAWarning) {
    GameObject* root = MakeCrate({0, 0.5f, 9}, 0);
    // Only this component goes; the crate keeps its Rigidbody and IPickable, so the pick-up still
    // runs, with a height offset of 0.
    world->DestroyImmediate(root->GetComponent<PickableSetting>());
    Step(2);
    Press();
    StepSeconds(0.8);
    ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    EXPECT_EQ(root->GetTransform().Parent(), crane->RaycastPoint());
    EXPECT_NEAR(root->GetTransform().LocalPosition().y, 0.0f, 1e-4f);
    bool warned = false;
    // The message is matched by the root's name, not by that of the Shell child that was hit.
    for (const auto& line : logs.lines) {
        warned = warned || line.message.find("'Crate' has no pickable settings") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

TEST_F(CraneTest, DestroyingTheCraneMidSequenceNeitherGrabsNorLifts) {
    GameObject* root = MakeCrate({0, 0.5f, 9}, 0);
    Step(2);
    Press();
    // At 0.1 s the claw is still going down, as the grab comes later than 0.22 s. The second that
    // follows is longer than the whole sequence, so a step left running after the crane is gone
    // would have fired by then.
    StepSeconds(0.1);
    world->Destroy(craneRoot);
    StepSeconds(1.0);
    EXPECT_EQ(pickedUp, 0);
    EXPECT_EQ(root->GetTransform().Parent(), nullptr) << "never attached";
    EXPECT_EQ(root->GetTransform().GetChild(0)->GetGameObject().Layer(), 0);
}

TEST_F(CraneTest, TheWheelSwingsTheCraneBothWaysAndBothWheelKindsAlike) {
    Transform& arm = crane->GetTransform();
    Turn(RotationDir::Right, 30);
    EXPECT_NEAR(Wrap180(arm.LocalEulerAngles().y), 20.0f, 1e-2f) << "40°/s for half a second";
    Turn(RotationDir::None, 30);
    EXPECT_NEAR(Wrap180(arm.LocalEulerAngles().y), 20.0f, 1e-2f) << "None leaves it";
    // 60 frames to the left take off 40°: 20 - 40 = -20, which Wrap180 also gets from 340.
    for (int i = 0; i < 60; ++i) {
        OnKnobRotatedEventArgs args;
        args.rotationDir = RotationDir::Left;
        UISteeringWheelOld::OnKnobRotated.Raise(nullptr, args);
        Step();
    }
    EXPECT_NEAR(Wrap180(arm.LocalEulerAngles().y), -20.0f, 1e-2f);
    EXPECT_NEAR(craneRoot->GetTransform().EulerAngles().y, 0.0f, 1e-3f) << "the base stays";
}

TEST_F(CraneTest, TheVehicleIsCarriedKinematicAndFallsUnderGravityWhenDropped) {
    GameObject* car = Spawn("prefabs/player/Ambulance.prefab.json", {0, 0, 9});
    auto* body = car->GetComponent<Rigidbody>();
    auto* player = car->GetComponent<PlayerStateManager>();
    ASSERT_FALSE(body->IsKinematic()) << "the vehicle is a body with gravity";
    Step(10);
    Press();
    EXPECT_EQ(player->CurrentState(), &player->ElevatedState);
    EXPECT_TRUE(body->IsKinematic());
    StepSeconds(0.8);
    ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    float carried = car->GetTransform().Position().y;
    EXPECT_GT(carried, 2.5f);
    Press();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(player->CurrentState(), &player->ElevatedState) << "still falling";
    StepSeconds(0.5);
    EXPECT_LT(car->GetTransform().Position().y, carried - 0.5f) << "it falls";
    // 0.5 s and 0.6 s add up to 1.1 s, past the drop duration of 1 s. The body has been free to
    // fall since the press, but the player's state changes only now.
    StepSeconds(0.6);
    EXPECT_EQ(player->CurrentState(), &player->GroundedState) << "grounded the drop duration later";
}

TEST_F(CraneTest, ARockDroppedOnTheVehicleWrecksItOnce) {
    GameObject* rock = Spawn("prefabs/machines/RockSmall.prefab.json", {0, 0.35f, 9});
    Step(30);
    Press();
    StepSeconds(0.8);
    ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    // The vehicle comes in only once the rock is up; had it stood there at the press, the claw
    // could have taken it instead.
    GameObject* car = Spawn("prefabs/player/Ambulance.prefab.json", {0, 0, 9});
    auto* health = car->GetComponent<PlayerHealth>();
    int hits = 0;
    Subscription hit = RockCollision::OnHit.Subscribe([&](RockCollision*, const EventArgs&) { ++hits; });
    Step(5);
    Press();
    // Long enough for the fall and the contact after it, so that a repeated hit would be counted.
    StepSeconds(2.0);
    EXPECT_TRUE(health->HasCollided());
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(rock->GetComponent<RockCollision>()->HasCollided());
}

/// The volumes on the road, with a vehicle built in code.
class CraneTriggerTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
        path = world->CreateObject("Road")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 50}});
        next = world->CreateObject("Next")->AddComponent<SplinePath>();
        next->SetPoints({{3, 0, 0}, {3, 0, 50}});
        braked = CranePickUpTrigger::OnCarBraked.Subscribe(
            [this](CranePickUpTrigger*, const EventArgs&) { ++brakes; });
    }
    // With gravity off the car stays where it is put, and it starts out not following; the
    // standing case relies on this.
    PlayerPathFollower* MakeCar(bool kinematic) {
        GameObject* car = world->CreateObject("Car");
        car->SetActive(false);
        auto* body = car->AddComponent<Rigidbody>();
        body->SetKinematic(kinematic);
        body->SetUseGravity(false);
        car->AddComponent<BoxCollider>()->SetSize({1.5f, 1, 3});
        squash = car->AddComponent<Squash>();
        auto* follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = path;
        car->SetActive(true);
        return follower;
    }
    template <class T> T* Volume(const char* name, const glm::vec3& at) {
        GameObject* volume = world->CreateObject(name);
        volume->GetTransform().SetPosition(at);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({4, 2, 1});
        return volume->AddComponent<T>();
    }
    SplinePath* path = nullptr;
    SplinePath* next = nullptr;
    Squash* squash = nullptr;
    int brakes = 0;
    Subscription braked;
};

TEST_F(CraneTriggerTest, ThePickUpVolumeStopsEveryVehicleButBrakesOnlyADrivingOne) {
    struct Case {
        const char* what;
        bool kinematic;
        bool driving;
        int brakes;
    };
    for (Case c : {Case{"driving on the road", false, true, 1}, Case{"carried by a machine", true, true, 0},
                   Case{"standing, let fall into it", false, false, 0}}) {
        SCOPED_TRACE(c.what);
        // The counter is the fixture's and would carry over between cases, while Squash is new
        // with each car.
        brakes = 0;
        world->CreateScene("Level");
        auto* trigger = Volume<CranePickUpTrigger>("PickUp", {0, 1, 20});
        PlayerPathFollower* car = MakeCar(c.kinematic);
        Step();
        if (c.driving) {
            car->EnableFollowing();
        }
        // The volume is at z 20 and the car near the origin, so they do not touch and this direct
        // call is the one entry. Braking takes both conditions: a kinematic car is stopped but not
        // braked even though it was following, and neither is one that stands.
        trigger->OnTriggerEnter(*car->GetComponent<BoxCollider>());
        EXPECT_FALSE(car->CanFollow());
        EXPECT_EQ(brakes, c.brakes);
        EXPECT_EQ(squash->squishes, c.brakes);
    }
}

TEST_F(CraneTriggerTest, TheDropOffVolumeHandsTheVehicleItsNextPathAndSetsItDriving) {
    // Centred above the car's start, the volume overlaps the car from the first frame, so here the
    // entry comes from the physics. The car was never told to follow, so CanFollow can turn true
    // only through the trigger.
    auto* dropOff = Volume<CraneDropOffTrigger>("DropOff", {0, 1, 0});
    dropOff->_path = next;
    PlayerPathFollower* car = MakeCar(false);
    StepSeconds(0.1);
    EXPECT_EQ(car->Path(), next);
    EXPECT_TRUE(car->CanFollow());
}

} // namespace
