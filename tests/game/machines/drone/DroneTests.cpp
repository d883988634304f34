/*
 * Takes the drone prefab through empty, loading, loaded and unloading with a car built in code,
 * then checks the flight distances, the colouring of the road part over marks and the older
 * indicator. DroneTest lays out three paths; Board drives the car onto the deck, Fly turns the
 * wheel and Press lets the car off. Each wheel event moves the drone by one frame at 5 units a
 * second. Distance along the flight equals world x, because the flight begins at x 0 and runs
 * along +X. SetUp steps one frame, so a test starts with the drone in its empty state.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/drone/DroneExitTrigger.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DronePathVisual.h"
#include "game/machines/drone/DroneRoadAlignmentIndicator.h"
#include "game/machines/drone/DroneRoadAlignmentIndicatorOld.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerStateManager.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

void TurnWheel(RotationDir direction) {
    OnSteeringWheelRotatedEventArgs args;
    args.rotationDir = direction;
    UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
}

void TurnKnob(RotationDir direction) {
    OnKnobRotatedEventArgs args;
    args.rotationDir = direction;
    UISteeringWheelOld::OnKnobRotated.Raise(nullptr, args);
}

void ReleaseWheel() {
    UISteeringWheel::OnSteeringWheelReleased.Raise(nullptr);
}

// Gives the colour that a slot shows: the override in its property block if there is one, else the
// shared material's own colour. A slot whose override was removed therefore reads as its original
// colour.
glm::vec4 SlotColor(MeshRenderer& renderer, int slot) {
    MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block, slot);
    const ShaderProperty* p = block.Find(Material::PropertyToId("_BaseColor"));
    return p ? p->value : renderer.GetSharedMaterial(slot)->GetColor(Material::PropertyToId("_BaseColor"));
}

/// The shipped drone over a 16-unit flight along +X, with a road that ends on its deck (deck centre
/// at z 24, enter trigger at z 26), an exit road at x 16 and a vehicle at the start of the road.
class DroneTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadProjectSettings()); // the layer names the prefabs use
        world->CreateScene("Level");
        approach = MakePath("Road", {{0, 0, -2}, {0, 0, 27}});
        exit = MakePath("Exit", {{16, 0, 21}, {16, 0, 60}});
        // The points are in the object's own space, so moving the object to y -1.6 and z 24 puts
        // the flight where the drone starts; its length stays 16.
        flight = MakePath("Flight", {{0, 0, 0}, {16, 0, 0}});
        flight->GetTransform().SetPosition({0, -1.6f, 24});

        std::string error;
        GameObject* prefab = world->Assets().LoadPrefab("prefabs/machines/Drone", error);
        ASSERT_TRUE(prefab) << error;
        GameObject* root = world->Instantiate(*prefab);
        root->GetTransform().SetPosition({0, -1.6f, 24});
        drone = root->GetComponent<DroneStateManager>();
        drone->_path = exit;
        pathFollower = root->GetComponent<DronePathFollower>();
        pathFollower->_path = flight;
        indicator = root->GetComponentInChildren<DroneRoadAlignmentIndicator>();

        GameObject* car = world->CreateObject("Car");
        car->SetActive(false);
        car->GetTransform().SetPosition({0, 0, 14});
        body = car->AddComponent<Rigidbody>();
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.6f, 3.6f});
        car->GetComponent<BoxCollider>()->SetCenter({0, 0.8f, 0});
        follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = approach;
        player = car->AddComponent<PlayerStateManager>();
        car->SetActive(true);
        braked = DroneEnterTrigger::OnCarBraked.Subscribe(
            [this](DroneEnterTrigger*, const EventArgs&) { ++brakes; });
        Step();
    }
    SplinePath* MakePath(const char* name, std::vector<glm::vec3> points) {
        auto* path = world->CreateObject(name)->AddComponent<SplinePath>();
        path->SetPoints(std::move(points));
        return path;
    }
    // The target distance is where a release should put the drone. It is not derived from the
    // position, so the two must be given to match: a mark at x 12.5 goes with 12.5.
    GameObject* MakeMark(glm::vec3 at, float targetDistance) {
        GameObject* mark = world->CreateObject("Mark");
        mark->GetTransform().SetPosition(at);
        auto* box = mark->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({1.5f, 3, 1.5f});
        box->SetCenter({0, 0.5f, 0});
        mark->AddComponent<DroneRoadTrigger>()->_targetDistance = targetDistance;
        return mark;
    }
    /// Drives the vehicle onto the deck and waits until the drone has it on board.
    void Board() {
        // Four seconds cover the drive and the loading. A failed ASSERT here only leaves this
        // helper, and the calling test runs on with a drone that is not loaded.
        follower->EnableFollowing();
        StepSeconds(4);
        ASSERT_EQ(drone->CurrentState(), &drone->LoadedState);
    }
    // Each pass moves the drone 5 / 60 of a unit, so 12 frames make one unit and 96 make 8.
    void Fly(RotationDir direction, int frames) {
        for (int i = 0; i < frames; ++i) {
            TurnWheel(direction);
            Step();
        }
    }
    void Press() { UIPushButton::OnPushButtonPressed.Raise(nullptr); }
    Transform& RoadPart() { return *drone->RoadPart(); }
    // A bar's state is read from its height scale: 1 is raised, 0.1 lowered.
    float BarY(Transform* bar) { return bar->LocalScale().y; }

    SplinePath* approach = nullptr;
    SplinePath* exit = nullptr;
    SplinePath* flight = nullptr;
    DroneStateManager* drone = nullptr;
    DronePathFollower* pathFollower = nullptr;
    DroneRoadAlignmentIndicator* indicator = nullptr;
    Rigidbody* body = nullptr;
    PlayerPathFollower* follower = nullptr;
    PlayerStateManager* player = nullptr;
    int brakes = 0;
    Subscription braked;
};

TEST_F(DroneTest, EmptyDroneLowersItsEntryBarAtOnceAndRaisesItsExitBar) {
    EXPECT_EQ(drone->CurrentState(), &drone->EmptyState);
    EXPECT_FLOAT_EQ(BarY(drone->EnteringRoadBar()), 0.1f);
    // The two bars differ: the entry bar is down after the first frame, while the exit bar is
    // still rising and gets there within 0.6 s.
    EXPECT_LT(BarY(drone->ExitingRoadBar()), 1.0f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(BarY(drone->ExitingRoadBar()), 1.0f);
}

TEST_F(DroneTest, TakesTheVehicleOnBoardFliesItAndLetsItDriveOffOntoTheAlignedRoad) {
    follower->EnableFollowing();
    // Stops on the frame of braking, so that the loading state is seen before it passes; the limit
    // of 180 frames is 3 s.
    for (int i = 0; i < 180 && brakes == 0; ++i) {
        Step();
    }
    ASSERT_EQ(brakes, 1) << "the vehicle is stopped once, however many of its colliders enter";
    EXPECT_EQ(drone->CurrentState(), &drone->LoadingState);
    EXPECT_FALSE(follower->CanFollow());
    EXPECT_EQ(player->CurrentState(), &player->ElevatedState);
    // From here the car is a kinematic child of the road part, so the deck carries it and gravity
    // does not pull it away.
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->GetTransform().Parent(), &RoadPart());
    EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, 0.0f);
    Press(); // loading: nothing
    StepSeconds(0.6);
    EXPECT_EQ(drone->CurrentState(), &drone->LoadedState);
    EXPECT_FLOAT_EQ(BarY(drone->EnteringRoadBar()), 1.0f);

    glm::vec3 onBoard = body->GetTransform().LocalPosition();
    Fly(RotationDir::Right, 240); // 20 units asked, 16 to the end of the flight
    EXPECT_FLOAT_EQ(pathFollower->DistanceTravelled(), flight->Length());
    EXPECT_NEAR(body->GetTransform().Position().x, 16.0f, 1e-3f) << "the vehicle travels with the deck";
    // Compared exactly: the flight moves the parent and leaves the local position untouched.
    EXPECT_EQ(body->GetTransform().LocalPosition(), onBoard);

    Press();
    EXPECT_EQ(drone->CurrentState(), &drone->UnloadingState);
    Press(); // unloading: nothing more
    // Times from the press: at 0.45 s the car is still held, at 0.55 s it is free, at 1.55 s the
    // drone still counts as unloading and at 2.05 s it is empty. The car thus has about 1.5 s to
    // drive clear before the drone can load again.
    StepSeconds(0.45);
    EXPECT_EQ(body->GetTransform().Parent(), &RoadPart()) << "released only when the exit bar is down";
    StepSeconds(0.1);
    EXPECT_EQ(body->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(follower->Path(), exit);
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_EQ(player->CurrentState(), &player->GroundedState);
    StepSeconds(1.0);
    EXPECT_EQ(drone->CurrentState(), &drone->UnloadingState);
    StepSeconds(0.5);
    EXPECT_EQ(drone->CurrentState(), &drone->EmptyState) << "empty again 2 s after the press";
    EXPECT_GT(body->GetTransform().Position().z, 26.0f) << "driving off along the exit road";
    EXPECT_EQ(drone->GetPlayerPathFollower(), nullptr);
}

TEST_F(DroneTest, ReleasedAwayFromTheRoadTheVehicleDrivesStraightOffTheDeck) {
    Board();
    Fly(RotationDir::Right, 96); // 8 units: over the middle of the chasm
    Press();
    StepSeconds(0.6);
    ASSERT_NE(follower->Path(), exit) << "a vehicle released anywhere must not jump onto the exit road";
    EXPECT_EQ(follower->Path(), drone->_driveOffPath.Get());
    EXPECT_TRUE(follower->CanFollow());
    StepSeconds(2.5);
    // An x of 8 means that the car kept the drone's place; on the exit path it would be 16.
    EXPECT_NEAR(body->GetTransform().Position().x, 8.0f, 0.01f) << "straight ahead, not sideways to the road";
    EXPECT_GT(body->GetTransform().Position().z, 28.0f);
}

TEST_F(DroneTest, AVehicleThatFindsTheDroneBusyDrivesOn) {
    // Switching by hand makes the drone busy with no follower on board. The release step must then
    // cope with having no vehicle, and the car that drives through the enter trigger meanwhile
    // must be let past.
    drone->SwitchState(drone->UnloadingState); // nothing on board: only the bars move
    follower->EnableFollowing();
    StepSeconds(2.5);
    EXPECT_EQ(brakes, 0);
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_EQ(drone->CurrentState(), &drone->EmptyState) << "the unloading ends in empty with no vehicle";
    EXPECT_FALSE(body->IsKinematic());
}

// Raises both button events, since the drone listens to each; without a vehicle neither may start
// the unloading.
TEST_F(DroneTest, PressesWhileEmptyDoNothing) {
    Press();
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    Step();
    EXPECT_EQ(drone->CurrentState(), &drone->EmptyState);
}

TEST_F(DroneTest, TheTwoDimensionalKnobFliesTheDroneAndBothButtonKindsUnload) {
    Board();
    for (int i = 0; i < 60; ++i) {
        TurnKnob(RotationDir::Right);
        Step();
    }
    EXPECT_NEAR(pathFollower->DistanceTravelled(), 5.0f, 1e-3f);
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    EXPECT_EQ(drone->CurrentState(), &drone->UnloadingState);
}

TEST_F(DroneTest, TheExitTriggerHandsItsPathWithoutStartingTheVehicle) {
    GameObject* gate = world->CreateObject("ExitGate");
    // The gate is placed around the standing car, so the trigger fires without any driving, and a
    // CanFollow of false shows that only the path was changed.
    gate->GetTransform().SetPosition({0, 1, 14});
    gate->AddComponent<BoxCollider>()->SetTrigger(true);
    gate->GetComponent<BoxCollider>()->SetSize({4, 2, 1});
    gate->AddComponent<DroneExitTrigger>()->_path = exit;
    Step(2);
    EXPECT_EQ(follower->Path(), exit);
    EXPECT_FALSE(follower->CanFollow());
}

// ---- flight ------------------------------------------------------------------------------------

struct FlightCase {
    const char* name;
    PathEndMode mode;
    float start;
    RotationDir direction;
    int frames;
    // Kept apart from x because a looping flight goes on counting below 0: -1 travelled is the
    // place at 15.
    float distance; // expected DistanceTravelled
    float x;        // expected drone x (the flight runs along +X from 0 to 16)
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class DroneFlightTest : public DroneTest, public testing::WithParamInterface<FlightCase> {};

TEST_P(DroneFlightTest, EachWheelStepMovesTheDroneAtItsSpeed) {
    const FlightCase& c = GetParam();
    pathFollower->_endOfPathInstruction = c.mode;
    pathFollower->SnapDroneToTargetPoint(c.start);
    Fly(c.direction, c.frames);
    EXPECT_NEAR(pathFollower->DistanceTravelled(), c.distance, 1e-3f);
    EXPECT_NEAR(pathFollower->GetTransform().Position().x, c.x, 1e-3f);
    EXPECT_NEAR(pathFollower->GetTransform().Position().z, 24.0f, 1e-4f);
}

// At 5 units a second 120 frames are 10 units and 24 frames are 2. Loop goes from 1 to -1 and
// lands at 16 - 1 = 15; Stop holds 14 + 10 at 16 and 2 - 10 at 0. The case names become part of
// the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Drone, DroneFlightTest,
    testing::Values(FlightCase{"RightTwoSeconds", PathEndMode::Loop, 0, RotationDir::Right, 120, 10, 10},
                    FlightCase{"StillWheelHolds", PathEndMode::Loop, 3, RotationDir::None, 120, 3, 3},
                    FlightCase{"LoopBacksPastTheStartToTheFarEnd", PathEndMode::Loop, 1, RotationDir::Left,
                               24, -1, 15},
                    FlightCase{"StopRestsAtTheEnd", PathEndMode::Stop, 14, RotationDir::Right, 120, 16, 16},
                    FlightCase{"StopRestsAtTheStart", PathEndMode::Stop, 2, RotationDir::Left, 120, 0, 0}),
    [](const testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

TEST_F(DroneTest, AtAnEndTheFirstTurnBackMovesTheDroneAtOnce) {
    pathFollower->_endOfPathInstruction = PathEndMode::Stop;
    // 600 frames ask for 50 units, yet the distance must rest at 16. If the surplus were kept, one
    // unit back would leave 49 and the drone would stand still at the end.
    Fly(RotationDir::Right, 600);
    Fly(RotationDir::Left, 12);
    EXPECT_NEAR(pathFollower->DistanceTravelled(), 15.0f, 1e-3f);
}

TEST_F(DroneTest, TheFollowerStartsAtTheClosestDistanceAndMovesOnlyWithTheWheel) {
    GameObject* other = world->CreateObject("Other");
    other->GetTransform().SetPosition({6, 2, 25});
    auto* off = other->AddComponent<DronePathFollower>();
    off->_path = flight;
    Step();
    EXPECT_NEAR(off->DistanceTravelled(), 6.0f, 1e-3f);
    EXPECT_EQ(other->GetTransform().Position(), glm::vec3(6, 2, 25)) << "not moved before the wheel turns";
    // None adds no distance but still sets the position, so the follower jumps from (6, 2, 25)
    // onto its point of the flight. No frame is stepped: the event handler itself moves it.
    TurnWheel(RotationDir::None);
    EXPECT_NEAR(glm::length(other->GetTransform().Position() - glm::vec3(6, -1.6f, 24)), 0.0f, 1e-3f);
}

// ---- alignment ---------------------------------------------------------------------------------

TEST_F(DroneTest, TheRoadLightsUpOverAMarkAndLettingGoThereSnapsTheDroneOntoIt) {
    MakeMark({12.5f, 0, 24}, 12.5f);
    auto* renderer = drone->RoadPart()->GetGameObject().GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->MaterialCount(), 3);
    const glm::vec4 own0 = SlotColor(*renderer, 0);
    const glm::vec4 line = SlotColor(*renderer, 2);
    Fly(RotationDir::Right, 140); // 11.67: the probe is inside the mark's box
    ASSERT_TRUE(indicator->IsAligned());
    EXPECT_EQ(SlotColor(*renderer, 0), indicator->_alignedColorArray[0]);
    EXPECT_EQ(SlotColor(*renderer, 1), indicator->_alignedColorArray[1]);
    EXPECT_EQ(SlotColor(*renderer, 2), line) << "the last material keeps its colour";
    // The drone is at 140 / 12 = 11.67, so the release carries it forward 0.83 to the mark's
    // target distance.
    ReleaseWheel();
    EXPECT_FLOAT_EQ(pathFollower->DistanceTravelled(), 12.5f);
    EXPECT_NEAR(pathFollower->GetTransform().Position().x, 12.5f, 1e-3f);
    ReleaseWheel();
    EXPECT_FLOAT_EQ(pathFollower->DistanceTravelled(), 12.5f);

    Fly(RotationDir::Right, 36); // 15.5: out of the mark again
    EXPECT_FALSE(indicator->IsAligned());
    EXPECT_EQ(SlotColor(*renderer, 0), own0);
    ReleaseWheel();
    EXPECT_NEAR(pathFollower->DistanceTravelled(), 15.5f, 1e-3f) << "no snap away from a mark";
}

TEST_F(DroneTest, ARoadPartWithOneMaterialIsNeverRecoloured) {
    auto* deck = drone->RoadPart()->GetGameObject().GetComponent<MeshRenderer>();
    GameObject* road = world->CreateObject("Solo");
    road->SetActive(false);
    road->GetTransform().SetPosition({40, 0, 0});
    auto* renderer = road->AddComponent<MeshRenderer>();
    // With three materials the last one keeps its colour, so with a single one there is none left
    // to recolour. Alignment itself is still found; only the property block must stay unset.
    renderer->SetMaterials({deck->GetMaterials()[0]});
    road->AddComponent<BoxCollider>()->SetTrigger(true);
    auto* solo = road->AddComponent<DroneRoadAlignmentIndicator>();
    solo->_renderer = renderer;
    solo->_alignedColorArray = {{1, 0, 1, 1}};
    road->SetActive(true);
    MakeMark({40, 0, 0}, 0);
    Step(2);
    EXPECT_TRUE(solo->IsAligned());
    EXPECT_FALSE(renderer->HasPropertyBlock(0));
    ReleaseWheel(); // no follower above it: nothing to snap, nothing fails
}

struct OldCase {
    const char* name;
    std::vector<float> roadHeights; // one road piece (each a child of its own object) per height
    bool aligned;
};

void PrintTo(const OldCase& c, std::ostream* os) {
    *os << c.name;
}

class DroneOldIndicatorTest : public DroneTest, public testing::WithParamInterface<OldCase> {};

TEST_P(DroneOldIndicatorTest, AlignedWhenAnotherRoadPieceIsWithinTheHeightTolerance) {
    const OldCase& c = GetParam();
    const int pathLayer = Layers::NameToLayer("Path");
    GameObject* part = world->CreateObject("Part");
    part->SetActive(false);
    part->GetTransform().SetPosition({40, 0, 0});
    auto* renderer = drone->RoadPart()->GetGameObject().GetComponent<MeshRenderer>();
    auto* old = part->AddComponent<DroneRoadAlignmentIndicatorOld>();
    // The indicator colours the drone's own road part, which has several materials, while it
    // probes around the empty part at x 40, far from the flight.
    old->_renderer = renderer;
    old->_alignedColorArray = {{1, 0, 1, 1}, {1, 0, 1, 1}};
    old->_centerPoint = &part->GetTransform();
    old->_halfExtents = {1, 1, 1};
    old->_pathLayer = LayerMask{1u << pathLayer};
    old->_tolerance = 1;
    part->SetActive(true);
    for (float h : c.roadHeights) {
        GameObject* owner = world->CreateObject("Road");
        owner->GetTransform().SetPosition({40, h, 0});
        GameObject* piece = world->CreateObject("Piece");
        piece->SetLayer(pathLayer);
        piece->GetTransform().SetParent(&owner->GetTransform(), false);
        // The local -h cancels the owner's height: each piece's collider lies at y 0, inside the
        // probe, and only the height of its parent differs. What is compared with the tolerance is
        // therefore the owner's height.
        piece->GetTransform().SetLocalPosition({0, -h, 0});
        piece->AddComponent<BoxCollider>()->SetSize({1, 0.4f, 1});
    }
    Step(2);
    EXPECT_EQ(old->IsAligned(), c.aligned);
    EXPECT_EQ(SlotColor(*renderer, 0) == glm::vec4(1, 0, 1, 1), c.aligned);
}

// The tolerance is 1 around y 0. With heights 0.5 and 3 there are two pieces and one is within it;
// 0.5 alone is within it but has no second piece; 2 and -3 are two pieces, both outside.
INSTANTIATE_TEST_SUITE_P(Drone, DroneOldIndicatorTest,
                         testing::Values(OldCase{"TwoPiecesOneLevel", {0.5f, 3}, true},
                                         OldCase{"OnlyOnePiece", {0.5f}, false},
                                         OldCase{"BothTooHighOrLow", {2, -3}, false}),
                         [](const testing::TestParamInfo<OldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DroneTest, ThePathVisualHandsItsScrollSpeedAndAlphaToEachSlot) {
    std::string error;
    GameObject* prefab = world->Assets().LoadPrefab("prefabs/machines/DroneFlightPath", error);
    ASSERT_TRUE(prefab) << error;
    GameObject* copy = world->Instantiate(*prefab);
    auto* renderer = copy->GetComponent<MeshRenderer>();
    auto* visual = copy->GetComponent<DronePathVisual>();
    // No frame is stepped before this, so the values must be set by the time the copy exists. The
    // two speed components fill x and y of the vector, with z and w at 0.
    for (int slot = 0; slot < visual->_totalMaterial; ++slot) {
        EXPECT_EQ(renderer->ResolveVector(slot, Material::PropertyToId("_Speed")),
                  glm::vec4(visual->_speedDirection, 0, 0));
        EXPECT_FLOAT_EQ(renderer->ResolveFloat(slot, Material::PropertyToId("_BaseAlpha")), visual->_alpha);
    }
}

} // namespace
