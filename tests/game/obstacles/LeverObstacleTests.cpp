/*
 * Checks how one lever signal turns gate arms and rotating bridges, and how the resulting angle
 * decides whether a waiting vehicle may drive on. Lever values are raised on static events, so
 * every listening obstacle reacts at once. A table of cases covers the angle and state rules on
 * obstacles built in code; the brake tests then drive a vehicle along a spline into a trigger
 * volume, which stops it and hands it to the obstacle's manager. The last test loads small scene
 * files and checks the errors for references left unset.
 */
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"
#include "game/obstacles/gatearm/GateArmTrigger.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

#include <cmath>
#include <limits>
#include <regex>
#include <vector>

using namespace engine;
using namespace game;

namespace {

enum class Kind { GateArm, RotatingBridge };
enum class Control { Lever3D, Slider2D };
enum class Initial { Open, Close };

// Raises the static event that the chosen control would raise, with a null sender, so no lever
// object is needed in the scene. The two controls carry the same kind of value in different
// argument types.
void MoveLever(Control control, float value) {
    if (control == Control::Lever3D) {
        OnLeverPushedEventArgs args;
        args.leverValue = value;
        UILever::OnLeverPushed.Raise(nullptr, args);
    } else {
        OnSliderValueChangedEventArgs args;
        args.sliderValue = value;
        UILeverOld::OnSliderValueChanged.Raise(nullptr, args);
    }
}

/// Euler angle of a transform about one axis, in -180..180.
float Signed(float degrees) {
    // Brings angles read back as 0..360 into the range the tables use: 270 becomes -90, while
    // exactly 180 stays 180.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

/// One lever event and what the obstacle shows after it.
struct Move {
    // The expected values describe the obstacle after this event and all the earlier ones of its
    // case, so the order of moves matters. The released flag in particular stays true once a held
    // vehicle has been let go.
    Control control;
    float value;
    float angle;   // the part's angle afterwards
    bool blocking; // ClosedState current afterwards
    bool released; // the held vehicle drives again
};

// The initial state decides which angle lies at lever value 0. Starting closed, the angle runs
// from closing to opening: with 90 and 0, value 0.998 gives 90 - 89.82 = 0.18. Starting open, it
// runs the other way: with 70 and 0, value 0.99 gives 70 - 69.3 = 0.7.
struct LeverCase {
    const char* name;
    Kind kind;
    Initial initial;
    float openingAngle;
    float closingAngle;
    bool vehicleHeld; // a vehicle waits at the brake trigger when the first event comes
    std::vector<Move> moves;
};

// Has no order against the lever's limits, so a plain clamp cannot be relied on to bring it into
// range. The case using it expects the previous angle and state to survive.
const float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr auto L = Control::Lever3D;
constexpr auto S = Control::Slider2D;

const LeverCase LEVER_CASES[] = {
    {"StartClosedGateArmReleasesAtTheFirstTenthOfADegree",
     Kind::GateArm,
     Initial::Close,
     70,
     0,
     true,
     {{L, 0.0f, 0.0f, true, false},
      {L, 0.001f, 0.07f, true, false},   // 0.07° off the closing angle: still across the road
      {L, 0.0015f, 0.105f, false, true}, // 0.105°: open, long before it is raised
      {L, 0.0f, 0.0f, true, true},       // back down: closed again, but the vehicle stays released
      {S, 1.0f, 70.0f, false, true}}},
    {"StartOpenGateArmHasItsClosingAngleAtTheLeversOneEnd",
     Kind::GateArm,
     Initial::Open,
     70,
     0,
     false,
     {{L, 0.5f, 35.0f, false, false},
      {L, 1.0f, 0.0f, true, false},
      {S, 0.999f, 0.07f, true, false},
      {S, 0.99f, 0.7f, false, false}}},
    {"StartClosedRotatingBridgeReleasesOnlyWithinATenthOfItsOpeningAngle",
     Kind::RotatingBridge,
     Initial::Close,
     0,
     90,
     true,
     {{L, 0.0f, 90.0f, true, false},
      {L, 0.5f, 45.0f, true, false},
      {L, 0.998f, 0.18f, true, false},
      {L, 0.999f, 0.09f, false, true},
      {L, 1.0f, 0.0f, false, true}, // the lever's end gives the opening angle exactly
      {L, 0.99f, 0.9f, true, true}, // turned away again: closed, the vehicle is not stopped again
      {L, 1.0f, 0.0f, false, true}}},
    {"StartOpenRotatingBridgeClosesAtTheFirstValueAwayFromZero",
     Kind::RotatingBridge,
     Initial::Open,
     0,
     90,
     false,
     {{S, 0.001f, 0.09f, false, false}, {S, 0.01f, 0.9f, true, false}, {S, 0.0f, 0.0f, false, false}}},
    {"RotatingBridgeOpeningAtANonZeroAngle",
     Kind::RotatingBridge,
     Initial::Close,
     -90,
     90,
     true,
     {{L, 0.5f, 0.0f, true, false}, {L, 1.0f, -90.0f, false, true}}},
    {"GateArmWithEqualAnglesClosesAtTheFirstEventAndNeverOpens",
     Kind::GateArm,
     Initial::Open,
     30,
     30,
     false,
     {{L, 0.7f, 30.0f, true, false}, {L, 0.0f, 30.0f, true, false}, {S, 1.0f, 30.0f, true, false}}},
    {"RotatingBridgeWithEqualAnglesOpensAtTheFirstEventAndNeverCloses",
     Kind::RotatingBridge,
     Initial::Close,
     0,
     0,
     true,
     {{L, 0.3f, 0.0f, false, true}, {S, 1.0f, 0.0f, false, true}, {L, 0.0f, 0.0f, false, true}}},
    {"ValuesOutsideTheLeverClampToItsEnds",
     Kind::GateArm,
     Initial::Close,
     70,
     0,
     true,
     {{S, -0.5f, 0.0f, true, false}, {S, 3.0f, 70.0f, false, true}, {S, -1e9f, 0.0f, true, true}}},
    {"SliderBeyondItsEndTurnsTheBridgeNoFurtherThanItsOpeningAngle",
     Kind::RotatingBridge,
     Initial::Close,
     0,
     90,
     true,
     {{S, 2.0f, 0.0f, false, true}, {S, -7.0f, 90.0f, true, true}}},
    {"ANaNValueLeavesThePartAndTheStateAlone",
     Kind::GateArm,
     Initial::Close,
     70,
     0,
     true,
     {{L, 0.0f, 0.0f, true, false}, {L, NaN, 0.0f, true, false}, {S, NaN, 0.0f, true, false}}},
    {"WithNoVehicleHeldTheLeverOnlyMovesTheArm",
     Kind::GateArm,
     Initial::Close,
     70,
     0,
     false,
     {{L, 0.5f, 35.0f, false, false}, {L, 0.0f, 0.0f, true, false}}},
};

/// A gate arm and a rotating bridge made in code, and a vehicle that can be handed to either.
class LeverObstacleTest : public testing_support::GameTestWorld {
protected:
    // The vehicle made here serves the tests outside the table; the table test replaces follower
    // for each case.
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
        GameObject* car = world->CreateObject("Car");
        follower = car->AddComponent<PlayerPathFollower>();
    }
    // The arm is a child that turns about its local z axis while the root carries the manager. The
    // root stays inactive until the arm, the initial state and both angles are set, so the manager
    // does not start half configured.
    GateArmStateManager* MakeGateArm(Initial initial, float opening, float closing) {
        GameObject* root = world->CreateObject("GateArm");
        root->SetActive(false);
        GameObject* arm = world->CreateObject("Arm");
        arm->GetTransform().SetParent(&root->GetTransform(), false);
        arm->GetTransform().SetLocalEulerAngles({0, 0, 12}); // an authored pose the first frame keeps
        auto* gateArm = root->AddComponent<GateArmStateManager>();
        gateArm->_arm = &arm->GetTransform();
        gateArm->_initialState = initial == Initial::Open ? GateArmStateManager::GateArmState::Open
                                                          : GateArmStateManager::GateArmState::Close;
        gateArm->_openingAngle = opening;
        gateArm->_closingAngle = closing;
        root->SetActive(true);
        return gateArm;
    }
    // Unlike the gate arm, the bridge turns its own object, about the local y axis, so there is no
    // separate part to wire. The 12 degree pose matches neither end used in the table, which makes
    // an early turn visible.
    RotatingBridgeStateManager* MakeRotatingBridge(Initial initial, float opening, float closing) {
        GameObject* section = world->CreateObject("Section");
        section->SetActive(false);
        section->GetTransform().SetLocalEulerAngles({0, 12, 0});
        auto* bridge = section->AddComponent<RotatingBridgeStateManager>();
        bridge->_initialState = initial == Initial::Open
                                    ? RotatingBridgeStateManager::RotatingBridgeState::Open
                                    : RotatingBridgeStateManager::RotatingBridgeState::Close;
        bridge->_openingAngle = opening;
        bridge->_closingAngle = closing;
        section->SetActive(true);
        return bridge;
    }
    /// A vehicle stopped at the brake trigger and handed over, as the trigger does.
    template <class Manager> void Hold(Manager& manager) {
        // With following switched off here, a later true from CanFollow shows that the manager
        // released the vehicle.
        follower->DisableFollowing();
        manager.SetPlayerPathFollower(follower);
    }

    PlayerPathFollower* follower = nullptr;
};

TEST_F(LeverObstacleTest, EveryLeverMovementTurnsThePartAndDerivesTheStateFromItsAngle) {
    for (const LeverCase& c : LEVER_CASES) {
        SCOPED_TRACE(c.name);
        world->CreateScene(c.name); // a fresh scene for each case
        // A new vehicle does not follow its path until told to. In cases where none is held,
        // CanFollow must therefore stay false even when the obstacle opens.
        follower = world->CreateObject("Car")->AddComponent<PlayerPathFollower>();
        GateArmStateManager* gateArm = nullptr;
        RotatingBridgeStateManager* bridge = nullptr;
        if (c.kind == Kind::GateArm) {
            gateArm = MakeGateArm(c.initial, c.openingAngle, c.closingAngle);
        } else {
            bridge = MakeRotatingBridge(c.initial, c.openingAngle, c.closingAngle);
        }
        Step();
        // Exactly one of the two manager pointers is set per case, and these lambdas use that to
        // choose which obstacle to read.
        auto blocking = [&] {
            return gateArm ? gateArm->CurrentState() == &gateArm->ClosedState
                           : bridge->CurrentState() == &bridge->ClosedState;
        };
        // Reads the transform itself, not the manager's stored angle, so a manager that computes
        // an angle without applying it is caught.
        auto angle = [&] {
            return gateArm ? Signed(gateArm->_arm->LocalEulerAngles().z)
                           : Signed(bridge->GetTransform().LocalEulerAngles().y);
        };
        EXPECT_EQ(blocking(), c.initial == Initial::Close)
            << "the initial state is entered on the first frame";
        EXPECT_NEAR(angle(), 12.0f, 1e-3f) << "the part keeps its authored pose until the first lever event";
        if (c.vehicleHeld) {
            // Both branches return void, so the conditional serves as a statement; an if would do
            // the same. Each branch uses its own version of the template.
            gateArm ? Hold(*gateArm) : Hold(*bridge);
        }
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            SCOPED_TRACE(testing::Message() << "move " << i << ", value " << m.value);
            // No step follows the event before the checks, so the angle, the state and the release
            // must all be settled inside the raise.
            MoveLever(m.control, m.value);
            // The stored angle is held to a tighter tolerance than the one read back through the
            // transform's rotation below. A NaN that slipped through would fail here too, since it
            // is near no number.
            EXPECT_NEAR(gateArm ? gateArm->CurrentAngle() : bridge->CurrentAngle(), m.angle, 1e-4f);
            EXPECT_NEAR(angle(), m.angle, 2e-3f);
            EXPECT_EQ(blocking(), m.blocking);
            EXPECT_EQ(follower->CanFollow(), m.released);
            if (m.released) {
                EXPECT_EQ(gateArm ? gateArm->GetPlayerPathFollower() : bridge->GetPlayerPathFollower(),
                          nullptr)
                    << "a released vehicle is forgotten";
            }
        }
    }
}

// Compares with EXPECT_EQ because interpolating as a + (b - a) * t can miss b by a rounding error
// even at t = 1. The angles are fractions that floats cannot hold exactly, which makes such an
// error more likely to show. Both obstacles start closed, so 1 is the opening end and 0 the
// closing end.
TEST_F(LeverObstacleTest, TheEndOfTheLeverGivesTheOpeningAngleExactly) {
    RotatingBridgeStateManager* bridge = MakeRotatingBridge(Initial::Close, 37.3f, -81.7f);
    GateArmStateManager* gateArm = MakeGateArm(Initial::Close, 71.9f, 3.3f);
    Step();
    MoveLever(Control::Lever3D, 1.0f);
    EXPECT_EQ(bridge->CurrentAngle(), 37.3f);
    EXPECT_EQ(gateArm->CurrentAngle(), 71.9f);
    MoveLever(Control::Slider2D, 0.0f);
    EXPECT_EQ(bridge->CurrentAngle(), -81.7f);
    EXPECT_EQ(gateArm->CurrentAngle(), 3.3f);
}

TEST_F(LeverObstacleTest, BothLeverObstaclesAndEveryCopyFollowTheSameLever) {
    // The second arm starts open, so its range runs backwards: at value 1 it stands at 0 degrees,
    // its closing angle, while the first stands at 70.
    GateArmStateManager* gateArms[] = {MakeGateArm(Initial::Close, 70, 0), MakeGateArm(Initial::Open, 70, 0)};
    RotatingBridgeStateManager* bridge = MakeRotatingBridge(Initial::Close, 0, 90);
    Step();
    // Going through both ends with one control and then the other shows that the managers listen
    // to both events.
    for (Control control : {Control::Lever3D, Control::Slider2D}) {
        MoveLever(control, 1.0f);
        EXPECT_EQ(gateArms[0]->CurrentState(), &gateArms[0]->OpenedState);
        EXPECT_EQ(gateArms[1]->CurrentState(), &gateArms[1]->ClosedState) << "its 1 end is the closing angle";
        EXPECT_EQ(bridge->CurrentState(), &bridge->OpenedState);
        MoveLever(control, 0.0f);
        EXPECT_EQ(gateArms[0]->CurrentState(), &gateArms[0]->ClosedState);
        EXPECT_EQ(gateArms[1]->CurrentState(), &gateArms[1]->OpenedState);
        EXPECT_EQ(bridge->CurrentState(), &bridge->ClosedState);
    }
    // The static event outlives its listeners, so a manager has to stop listening when it is
    // destroyed, or the next raise would call into a dead object. The bridge opening afterwards
    // shows that the remaining listeners are still reached.
    world->Destroy(&gateArms[0]->GetGameObject());
    Step();
    MoveLever(Control::Lever3D, 1.0f); // a destroyed manager no longer listens
    EXPECT_EQ(bridge->CurrentState(), &bridge->OpenedState);
}

/// A straight road along +Z, a brake volume spanning z 9..11 and a vehicle driving from z 0.
class LeverBrakeTriggerTest : public LeverObstacleTest {
protected:
    // The car is inactive while its body, path, driver and collider are put in place, so these
    // start together once it is complete. The body is kinematic because the follower moves it, not
    // gravity or contacts.
    void SetUp() override {
        LeverObstacleTest::SetUp();
        path = world->CreateObject("Road")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 50}});
        GameObject* car = &follower->GetGameObject();
        car->SetActive(false);
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        follower->_path = path;
        car->AddComponent<Drive>();
        // The collider reaches 1.5 ahead of and behind the vehicle's position. It meets the volume
        // at z 7.5 and has left it by z 12.5, so a position beyond 14 means the vehicle is fully
        // through.
        car->AddComponent<BoxCollider>()->SetSize({1.5f, 1, 3});
        car->SetActive(true);
    }
    // The obstacle reference is left unset on the returned trigger. Callers must assign it before
    // the first step, as the tests below do on the same line.
    template <class Trigger> Trigger* MakeBrake() {
        GameObject* brake = world->CreateObject("Brake");
        brake->GetTransform().SetPosition({0, 1, 10});
        brake->AddComponent<BoxCollider>()->SetTrigger(true);
        brake->GetComponent<BoxCollider>()->SetSize({4, 2, 2});
        return brake->AddComponent<Trigger>();
    }
    /// Drives until the vehicle stops or passes the volume.
    void DriveUp() {
        // The limit of 600 steps ends the drive without failing the test, so callers must check
        // afterwards whether the vehicle stopped or got past.
        follower->EnableFollowing();
        for (int i = 0; i < 600 && follower->CanFollow() && follower->GetTransform().Position().z < 14.0f;
             ++i) {
            Step();
        }
    }

    /// Drives the follower every frame (the state machine's job in the game).
    class Drive : public Component {
    public:
        void OnTick() override { GetComponent<PlayerPathFollower>()->FollowPath(); }
    };

    SplinePath* path = nullptr;
};

TEST_F(LeverBrakeTriggerTest, AClosedGateArmHoldsTheVehicleUntilTheLeverLiftsIt) {
    GateArmStateManager* gateArm = MakeGateArm(Initial::Close, 70, 0);
    MakeBrake<GateArmTrigger>()->_gateArm = gateArm;
    int gateBrakes = 0, bridgeBrakes = 0;
    Subscription a =
        GateArmTrigger::OnCarBraked.Subscribe([&](GateArmTrigger*, const EventArgs&) { ++gateBrakes; });
    // Counts the event of a trigger class that has no instance in this scene. It would rise if the
    // gate arm's trigger raised a shared event.
    Subscription b =
        BridgeTrigger::OnCarBraked.Subscribe([&](BridgeTrigger*, const EventArgs&) { ++bridgeBrakes; });
    Step();
    DriveUp();
    EXPECT_EQ(gateBrakes, 1);
    EXPECT_EQ(bridgeBrakes, 0) << "each trigger class raises its own event";
    EXPECT_FALSE(follower->CanFollow());
    EXPECT_EQ(gateArm->GetPlayerPathFollower(), follower);
    // 0.2 of the way from 0 to 70 is 14 degrees, far past the tenth of a degree that frees the
    // vehicle.
    MoveLever(Control::Lever3D, 0.2f);
    EXPECT_TRUE(follower->CanFollow());
    MoveLever(Control::Lever3D, 0.0f); // lowered again while the vehicle is inside: it drives on
    // The Drive component keeps calling the follower on every tick, so stepping time is enough to
    // carry a released vehicle on.
    StepSeconds(3);
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_GT(follower->GetTransform().Position().z, 14.0f);
    EXPECT_EQ(gateBrakes, 1);
    EXPECT_EQ(gateArm->GetPlayerPathFollower(), nullptr) << "forgotten when the vehicle leaves the volume";
}

TEST_F(LeverBrakeTriggerTest, ATurnedRotatingBridgeHoldsTheVehicleAndAnAlignedOneLetsItThrough) {
    RotatingBridgeStateManager* bridge = MakeRotatingBridge(Initial::Close, 0, 90);
    MakeBrake<RotatingBridgeTrigger>()->_rotatingBridge = bridge;
    int brakes = 0;
    Subscription s = RotatingBridgeTrigger::OnCarBraked.Subscribe(
        [&](RotatingBridgeTrigger*, const EventArgs&) { ++brakes; });
    Step();
    DriveUp();
    EXPECT_EQ(brakes, 1);
    EXPECT_FALSE(follower->CanFollow());
    // From 90 towards 0, value 0.9 leaves 9 degrees. A gate arm this far from its closing angle
    // would be open, but a bridge must be nearly aligned.
    MoveLever(Control::Slider2D, 0.9f);
    EXPECT_FALSE(follower->CanFollow()) << "9 degrees off the road is still closed";
    MoveLever(Control::Slider2D, 1.0f);
    EXPECT_TRUE(follower->CanFollow());
    StepSeconds(3);
    // The count is taken again after the vehicle has left, to show that the rest of its way
    // through the volume raised no second brake.
    EXPECT_EQ(brakes, 1);
    EXPECT_GT(follower->GetTransform().Position().z, 14.0f);
}

// Both brake volumes sit at the same place, so one drive tests both triggers: if either obstacle
// held the vehicle, it would stop short of z 14. No lever event is sent, so the initial state
// alone decides.
TEST_F(LeverBrakeTriggerTest, AnOpenObstacleLetsTheVehicleDriveThroughItsVolume) {
    RotatingBridgeStateManager* bridge = MakeRotatingBridge(Initial::Open, 0, 90);
    MakeBrake<RotatingBridgeTrigger>()->_rotatingBridge = bridge;
    GateArmStateManager* gateArm = MakeGateArm(Initial::Open, 70, 0);
    MakeBrake<GateArmTrigger>()->_gateArm = gateArm;
    Step();
    DriveUp();
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_GT(follower->GetTransform().Position().z, 14.0f);
}

// The first string is the JSON component array given to the Obstacle object; the second is the
// part of the error text that must name the component and its field.
struct MissingReference {
    const char* components;
    const char* message;
};

TEST(LeverObstacleContentTest, AMissingAuthoredReferenceFailsTheLevelAtLoadWithItsPlace) {
    // The rotating road needs two references, so its two cases set one each and expect the other
    // to be named. The gate arm trigger comes after a collider, which puts it at component index 1
    // instead of 0.
    const MissingReference cases[] = {
        {R"([{"type": "GateArmStateManager"}])", "GateArmStateManager._arm is required but not set"},
        {R"([{"type": "BoxCollider", "_isTrigger": true}, {"type": "GateArmTrigger"}])",
         "GateArmTrigger._gateArm is required but not set"},
        {R"([{"type": "RotatingBridgeTrigger"}])",
         "RotatingBridgeTrigger._rotatingBridge is required but not set"},
        {R"([{"type": "RotatingRoadStateManager", "_fillImage": {"ref": "Road"}}])",
         "RotatingRoadStateManager._roadMesh is required but not set"},
        {R"([{"type": "RotatingRoadStateManager", "_roadMesh": {"ref": "Road"}}])",
         "RotatingRoadStateManager._fillImage is required but not set"},
    };
    for (const MissingReference& c : cases) {
        SCOPED_TRACE(c.message);
        testing_support::TempDir dir;
        dir.Write("scenes/A.scene.json", std::string("{\"objects\": [\n {\"name\": \"Road\", \"components\": "
                                                     "[{\"type\": \"Image\"}]},\n {\"name\": \"Obstacle\", "
                                                     "\"components\": ") +
                                             c.components + "}]}");
        World::Settings settings;
        settings.assetsDir = dir.Path();
        // Declared after the temporary directory, the world is destroyed before it, so its assets
        // folder exists for as long as the world does.
        World world(settings);
        Scene scratch("A", -1, "scenes/A.scene.json");
        // Stays empty if the load succeeds, which makes both checks below fail. An exception of
        // another type is not caught and fails the test by itself.
        std::string error;
        try {
            ContentLoader::BuildScene(world.Assets(), "scenes/A.scene.json", scratch);
        } catch (const ContentError& e) {
            error = e.what();
        }
        // The component that lacks the reference is named, at the place it was written.
        EXPECT_TRUE(std::regex_search(
            error, std::regex(R"(A\.scene\.json:3:\d+: /objects/1/components/\d: 'Obstacle': )")))
            << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
