/*
 * Puts a vehicle on a short path and checks how it drives, changes state, loses its road, gets hit
 * and gets stuck. The follower holds speed and distance; a small driver component or the full
 * state machine steps it each frame. Road check, health and stuck guard each end in a level fail
 * at the game manager, and many tests count those fails, because the first cause must be the only
 * one. Fails come after a delay, so the tests step past it before they count.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/effects/CMManager.h"
#include "game/effects/HitEffect.h"
#include "game/effects/HitEffectPool.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/player/PlayerStateManager.h"
#include "game/player/PlayerStuckGuard.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

/// Runs the follower's step every frame, as the road states do.
class FollowDriver : public Component {
public:
    // Needs a follower on the same object.
    void OnTick() override { GetComponent<PlayerPathFollower>()->FollowPath(); }
};

struct EventCounts {
    int start = 0, stop = 0, engineStart = 0, engineStop = 0;
};

class PlayerTest : public testing_support::GameTestWorld {
protected:
    // The engine events are static and can be subscribed to before a vehicle exists. The start and
    // stop events belong to one follower, so MakeVehicle subscribes to those.
    void SetUp() override {
        GameTestWorld::SetUp();
        Layers::SetName(8, "Path");
        world->CreateScene("Level");
        gameManager = world->CreateObject("Managers")->AddComponent<GameManager>();
        path = world->CreateObject("Road")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 20}});
        engineStart = PlayerPathFollower::OnEngineStart.Subscribe(
            [this](PlayerPathFollower*, const EventArgs&) { ++counts.engineStart; });
        engineStop = PlayerPathFollower::OnEngineStop.Subscribe(
            [this](PlayerPathFollower*, const EventArgs&) { ++counts.engineStop; });
    }
    void TearDown() override {
        // Layer names are static, so the name given in SetUp is taken back for the tests that
        // follow.
        Layers::SetName(8, "");
        GameTestWorld::TearDown();
    }
    /// A vehicle with a follower and, when asked, the state machine, road check and health.
    PlayerPathFollower* MakeVehicle(bool full, glm::vec3 at = {0, 0, 0}) {
        GameObject* car = world->CreateObject("Car");
        // Activated only when complete, so that no component comes alive before the others and its
        // own fields are there.
        car->SetActive(false);
        car->GetTransform().SetPosition(at);
        auto* follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = path;
        if (full) {
            GameObject* rayPoint = world->CreateObject("RayPoint");
            rayPoint->GetTransform().SetParent(&car->GetTransform(), false);
            rayPoint->GetTransform().SetLocalPosition({0, 0.5f, 0});
            auto* body = car->AddComponent<Rigidbody>();
            // A kinematic body is moved by the follower and ignores forces; tests that need a
            // throw switch this off.
            body->SetKinematic(true);
            car->AddComponent<BoxCollider>();
            auto* ray = car->AddComponent<PlayerRaycast>();
            ray->_raycastPoint = &rayPoint->GetTransform();
            // A mask with one bit for each layer: bit 8 matches the layer that MakeRoad gives its
            // box, so the ray finds road and nothing else.
            ray->_pathLayer.value = 1u << 8;
            car->AddComponent<PlayerHealth>();
            car->AddComponent<PlayerStateManager>();
        } else {
            // Only the bare vehicle gets the driver. The state machine steps the follower itself,
            // and both together would move the vehicle twice a frame.
            car->AddComponent<FollowDriver>();
        }
        car->SetActive(true);
        // Subscribed after activation, so the counts begin with what the test does. A second
        // vehicle would replace these handles.
        start = follower->OnStartFollowing.Subscribe(
            [this](PlayerPathFollower*, const EventArgs&) { ++counts.start; });
        stop = follower->OnStopFollowing.Subscribe(
            [this](PlayerPathFollower*, const EventArgs&) { ++counts.stop; });
        return follower;
    }
    /// A static road box on the path layer from z = -2 to z = `length`.
    void MakeRoad(float length, float width = 4) {
        GameObject* road = world->CreateObject("RoadBox");
        road->SetLayer(8);
        // For a length of 20 the centre is z 9 and the size 22, which gives -2 to 20. A height of
        // 1 centred at -0.5 puts the surface at y 0.
        road->GetTransform().SetPosition({0, -0.5f, (length - 2) / 2});
        road->AddComponent<BoxCollider>()->SetSize({width, 1, length + 2});
    }

    GameManager* gameManager = nullptr;
    SplinePath* path = nullptr;
    EventCounts counts;
    Subscription start, stop, engineStart, engineStop;
};

TEST_F(PlayerTest, LevelStartRampsTheSpeedToTheTopInSeventeenTenthSecondFrames) {
    PlayerPathFollower* follower = MakeVehicle(false);
    Step(1, 0.1);
    gameManager->LevelStart();
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_EQ(counts.start, 1);
    EXPECT_EQ(counts.engineStart, 1);
    float distance = 0;
    for (int frame = 1; frame <= 17; ++frame) {
        Step(1, 0.1);
        // Each tenth of a second adds 0.3. Sixteen frames give 4.8, and the seventeenth would give
        // 5.1 but is held at the top speed of 5.
        float expected = frame == 17 ? 5.0f : 0.3f * frame;
        ASSERT_NEAR(follower->CurrentSpeed(), expected, 1e-4f) << "frame " << frame;
        // The frame's new speed already counts for that frame's move: 0.03 for the first frame,
        // 4.58 after all seventeen.
        distance += expected * 0.1f;
        EXPECT_NEAR(follower->DistanceTravelled(), distance, 1e-3f);
    }
    EXPECT_NEAR(follower->GetTransform().Position().z, distance, 1e-2f);
    follower->SetTopSpeed(2.0f);
    Step(1, 0.1);
    EXPECT_FLOAT_EQ(follower->CurrentSpeed(), 5.0f) << "a lower top speed waits for the next stop";
}

TEST_F(PlayerTest, StopsZeroTheSpeedAndEveryCallRaisesItsEvents) {
    PlayerPathFollower* follower = MakeVehicle(false);
    Step();
    follower->EnableFollowing();
    Step(120);
    follower->DisableFollowing();
    // The second stop changes nothing about the vehicle but is still announced, so listeners must
    // cope with repeated events.
    follower->DisableFollowing();
    EXPECT_EQ(counts.stop, 2);
    EXPECT_EQ(counts.engineStop, 2);
    EXPECT_EQ(follower->CurrentSpeed(), 0.0f);
    follower->EnableFollowing();
    Step(1, 0.1);
    EXPECT_NEAR(follower->CurrentSpeed(), 0.3f, 1e-5f) << "restarts from 0";
}

TEST_F(PlayerTest, PathEndRules) {
    // One unit before the end of the path, which the vehicle passes well within the two seconds
    // stepped below.
    PlayerPathFollower* follower = MakeVehicle(false, {0, 0, 19});
    Step();
    follower->EnableFollowing();
    Step(120);
    EXPECT_NEAR(follower->GetTransform().Position().z, 20.0f, 1e-3f) << "Stop rests on the end point";
    // The distance runs on past the path's length while the position is held at the end point, and
    // the follower still counts as following.
    EXPECT_GT(follower->DistanceTravelled(), 20.0f);
    EXPECT_TRUE(follower->CanFollow());

    follower->SetNewPath(path, PathEndMode::Loop);
    Step(30);
    EXPECT_LT(follower->GetTransform().Position().z, 19.0f) << "Loop wraps back to the start";
}

TEST_F(PlayerTest, RemovedPathKeepsTheVehicleStillEvenAfterEnable) {
    PlayerPathFollower* follower = MakeVehicle(false);
    Step();
    follower->RemoveCurrentPath();
    follower->EnableFollowing();
    // Enabling raises its events even without a path; only the movement needs one.
    EXPECT_EQ(counts.start, 1);
    EXPECT_EQ(counts.engineStart, 1);
    glm::vec3 before = follower->GetTransform().Position();
    Step(30);
    EXPECT_EQ(follower->GetTransform().Position(), before);
}

TEST_F(PlayerTest, GroundedOnRoadDrivesAndChecksAndDropsAfterTheirDelay) {
    MakeRoad(20);
    PlayerPathFollower* follower = MakeVehicle(true);
    auto* states = follower->GetComponent<PlayerStateManager>();
    Step();
    EXPECT_EQ(states->CurrentState(), &states->GroundedState);
    gameManager->LevelStart();
    Step(30);
    // Half of 3 * 0.5 squared is 0.375. Moving frame by frame with the new speed gives about
    // 0.388, which the tolerance covers.
    EXPECT_NEAR(follower->DistanceTravelled(), 0.5f * 3.0f * 0.25f, 0.05f) << "half a second of ramp";
    EXPECT_FALSE(follower->GetComponent<PlayerRaycast>()->IsPathInvalid());

    // Picking up acts within the call: it changes the state, takes the path away and stops the
    // following.
    states->Pick(0);
    EXPECT_EQ(states->CurrentState(), &states->ElevatedState);
    EXPECT_EQ(follower->Path(), nullptr);
    EXPECT_FALSE(follower->CanFollow());
    // Even with no delay the drop is a routine that finishes in a later step, unlike the pick.
    states->Drop(0);
    EXPECT_EQ(states->CurrentState(), &states->ElevatedState) << "not in the same call";
    Step();
    EXPECT_EQ(states->CurrentState(), &states->GroundedState);

    // This drop is due after one second. The pick at half a second does not cancel it, so at 1.05
    // seconds it still grounds the vehicle.
    states->Drop(1.0f);
    StepSeconds(0.5);
    states->Pick(0);
    EXPECT_EQ(states->CurrentState(), &states->ElevatedState);
    StepSeconds(0.55);
    EXPECT_EQ(states->CurrentState(), &states->GroundedState) << "the old routine still switches";
}

TEST_F(PlayerTest, LandingAnnouncesOnceAndIsGroundedInTheSameCall) {
    MakeRoad(20);
    PlayerPathFollower* follower = MakeVehicle(true);
    auto* states = follower->GetComponent<PlayerStateManager>();
    Step();
    std::vector<glm::vec3> landings;
    auto sub = PlayerLandState::OnLand.Subscribe(
        [&](PlayerLandState*, const OnLandEventArgs& e) { landings.push_back(e.playerPosition); });
    states->SwitchState(states->JumpState);
    follower->EnableFollowing();
    Step(10);
    // Entering the land state raises the event and moves on to grounded before SwitchState
    // returns, so no step is needed before the checks.
    states->SwitchState(states->LandState);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0], follower->GetTransform().Position());
    EXPECT_EQ(states->CurrentState(), &states->GroundedState);
}

TEST_F(PlayerTest, LostRoadStopsDetachesTheCameraAndFailsAfterTheDeathEffect) {
    // The road ends at z 2 while the path runs on to 20, so the vehicle drives off the road but
    // not off its path.
    MakeRoad(2);
    PlayerPathFollower* follower = MakeVehicle(true);
    int fails = 0;
    LevelFailReason heard;
    auto sub = gameManager->OnLevelFail.Subscribe([&](GameManager*, const LevelFailReason& reason) {
        ++fails;
        heard = reason;
    });
    Step();
    gameManager->LevelStart();
    // At an acceleration of 3 the two units take about 1.2 seconds. The limit of 240 frames only
    // keeps a road check that never answers from hanging the test.
    for (int i = 0; i < 240 && !follower->GetComponent<PlayerRaycast>()->IsPathInvalid(); ++i) {
        Step();
    }
    ASSERT_TRUE(follower->GetComponent<PlayerRaycast>()->IsPathInvalid());
    EXPECT_FALSE(follower->CanFollow());
    EXPECT_EQ(fails, 0);
    // The two waits bracket the delay: no fail 0.95 seconds after the road was lost, one fail by
    // 1.05.
    StepSeconds(0.95);
    EXPECT_EQ(fails, 0);
    StepSeconds(0.1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(heard.cause, LevelFailCause::RoadLost);
    EXPECT_EQ(heard.by, "RoadBox") << "the road piece the vehicle last stood on";
    EXPECT_EQ(gameManager->FailReason().cause, LevelFailCause::RoadLost);
    StepSeconds(2);
    EXPECT_EQ(fails, 1) << "fails once per life of the scene";
}

TEST_F(PlayerTest, TwoHazardsInOneFrameGiveOneImpulseOneEffectAndOneFail) {
    MakeRoad(200, 200); // the thrown vehicle stays above road, so only the hit fails the level
    GameObject* effectTemplate = world->CreateObject("Hit");
    effectTemplate->SetActive(false);
    effectTemplate->AddComponent<HitEffect>();
    auto* pool = world->CreateObject("HitPool")->AddComponent<HitEffectPool>();
    pool->_objectPrefab = effectTemplate->GetComponent<HitEffect>();
    PlayerPathFollower* follower = MakeVehicle(true);
    auto* body = follower->GetComponent<Rigidbody>();
    // An impulse has no effect on a kinematic body, so the throw could not be seen.
    body->SetKinematic(false);
    // Keep the road within reach of the road check while the vehicle flies.
    follower->GetComponent<PlayerRaycast>()->_rayDistance = 1000.0f;
    int fails = 0;
    auto sub = gameManager->OnLevelFail.Subscribe([&](GameManager*, const EventArgs&) { ++fails; });
    Step();
    gameManager->LevelStart();
    Step(10);
    auto* health = follower->GetComponent<PlayerHealth>();
    health->Destroy(8.0f);
    // No step lies between the two calls, so the second meets a vehicle wrecked in the same frame.
    health->Destroy(8.0f);
    EXPECT_EQ(pool->IdleCount(), 0u);
    size_t hits = 0;
    // The template has the same name but is inactive, so only effects that are playing are
    // counted.
    world->ForEachObject([&](GameObject& o) { hits += o.Name() == "Hit" && o.ActiveSelf(); });
    EXPECT_EQ(hits, 1u) << "one effect playing";
    EXPECT_FALSE(follower->CanFollow());
    // The impulse shows in the velocity only after the physics has stepped.
    Step();
    EXPECT_GT(body->Velocity().y, 1.0f) << "thrown upwards once";
    StepSeconds(1.1);
    EXPECT_EQ(fails, 1);
}

TEST_F(PlayerTest, AHitFailsForTheHazardThatHitFirstNamedEvenAfterItIsGone) {
    MakeRoad(200, 200);
    PlayerPathFollower* follower = MakeVehicle(true);
    follower->GetComponent<PlayerRaycast>()->_rayDistance = 1000.0f;
    GameObject* traffic = world->CreateObject("Traffic");
    GameObject* car = world->CreateObject("Car7");
    car->GetTransform().SetParent(&traffic->GetTransform(), false);
    GameObject* rock = world->CreateObject("Rock");
    Step();
    gameManager->LevelStart();
    auto* health = follower->GetComponent<PlayerHealth>();
    // Called through the interface, as a hazard would that knows only that something can be
    // destroyed.
    IDestroyable& destroyable = *health;
    destroyable.DestroyBy(8.0f, *car);
    destroyable.DestroyBy(8.0f, *rock); // a second hit in the same life counts for nothing
    // Destroying the parent takes the car with it before the fail is due, so the reason must have
    // kept the car's path as text. Its object reference is empty afterwards.
    Destroy(traffic);
    StepSeconds(1.1);
    const LevelFailReason& reason = gameManager->FailReason();
    EXPECT_EQ(reason.cause, LevelFailCause::Hit);
    EXPECT_EQ(reason.by, "Traffic/Car7");
    EXPECT_FALSE(reason.object) << "the car was destroyed; only its path is left";
}

TEST_F(PlayerTest, AHitWithoutAHazardStillFailsAsAHit) {
    MakeRoad(200, 200);
    PlayerPathFollower* follower = MakeVehicle(true);
    follower->GetComponent<PlayerRaycast>()->_rayDistance = 1000.0f;
    Step();
    gameManager->LevelStart();
    follower->GetComponent<PlayerHealth>()->Destroy(8.0f);
    StepSeconds(1.1);
    EXPECT_EQ(gameManager->FailReason().cause, LevelFailCause::Hit);
    // With no hazard given the name stays empty, but the cause is still a hit.
    EXPECT_EQ(gameManager->FailReason().by, "");
}

TEST_F(PlayerTest, AVehicleWreckedWhileHeldNeverDrivesOnAndTheLevelFailsOnlyOnce) {
    MakeRoad(6); // a short road: the thrown vehicle comes down beside it
    PlayerPathFollower* follower = MakeVehicle(true);
    follower->GetComponent<Rigidbody>()->SetKinematic(false);
    int fails = 0;
    auto sub = gameManager->OnLevelFail.Subscribe([&](GameManager*, const EventArgs&) { ++fails; });
    Step();
    gameManager->LevelStart();
    Step(10);
    follower->DisableFollowing(); // held at a brake
    follower->GetComponent<PlayerHealth>()->Destroy(8.0f);
    // Letting go of a brake normally starts the vehicle again. After a wreck the call must have no
    // effect, whatever the order of hold, hit and release.
    follower->EnableFollowing(); // the obstacle lets go
    EXPECT_FALSE(follower->CanFollow());
    EXPECT_TRUE(follower->IsStoppedForGood());
    // Long enough for the hit's fail and for a second one, should the road check also report the
    // wreck lying beside the road.
    StepSeconds(4.0);
    EXPECT_FALSE(follower->GetComponent<PlayerRaycast>()->IsPathInvalid())
        << "a wreck off the road is not also a lost road";
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(gameManager->FailReason().cause, LevelFailCause::Hit);
}

TEST_F(PlayerTest, AHazardHittingAVehicleThatLostItsRoadThrowsItButTheLevelFailsOnce) {
    PlayerPathFollower* follower = MakeVehicle(true); // no road at all
    auto* body = follower->GetComponent<Rigidbody>();
    body->SetKinematic(false);
    int fails = 0;
    auto sub = gameManager->OnLevelFail.Subscribe([&](GameManager*, const EventArgs&) { ++fails; });
    Step();
    gameManager->LevelStart();
    Step(2);
    // With nothing below it the vehicle loses its road as soon as the level runs, and that cause
    // is fixed before the hit.
    ASSERT_TRUE(follower->GetComponent<PlayerRaycast>()->IsPathInvalid());
    follower->GetComponent<PlayerHealth>()->Destroy(8.0f);
    Step();
    EXPECT_GT(body->Velocity().y, 1.0f) << "still thrown";
    // Covers the delays of both causes. The hit still throws the vehicle, but the reason stays
    // with the lost road, which came first.
    StepSeconds(3.0);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(gameManager->FailReason().cause, LevelFailCause::RoadLost);
}

/// A dynamic vehicle with the stuck guard, on a wide road (a thrown vehicle lands on road).
class StuckGuardTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        MakeRoad(30, 30);
        follower = MakeVehicle(true);
        body = follower->GetComponent<Rigidbody>();
        // The guard's tests need a body that falls and comes to rest by itself.
        body->SetKinematic(false);
        follower->GetComponent<BoxCollider>()->SetCenter(
            {0, 0.5f, 0}); // standing on the road, as the prefab's
        guard = follower->GetGameObject().AddComponent<PlayerStuckGuard>();
        failed = gameManager->OnLevelFail.Subscribe([this](GameManager*, const LevelFailReason& reason) {
            ++fails;
            heard = reason;
        });
        // The guard joins a vehicle that is already active; one step lets it start before a test
        // begins.
        Step();
    }
    /// Moves the vehicle off its place on the path, as a deck rising under it throws it, and lets
    /// it come down on the road beside the path.
    void ThrowOffThePath() {
        follower->GetTransform().SetPosition(follower->GetTransform().Position() + glm::vec3(3, 0.5f, 1));
        // StuckFor stays 0 while the vehicle falls or slides, so its first other value marks the
        // start of the rest. The limit is five seconds.
        for (int i = 0; i < 300 && guard->StuckFor() == 0.0f; ++i) {
            Step();
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GT(guard->StuckFor(), 0.0f) << "at rest off its path";
    }

    PlayerPathFollower* follower = nullptr;
    Rigidbody* body = nullptr;
    PlayerStuckGuard* guard = nullptr;
    int fails = 0;
    LevelFailReason heard;
    Subscription failed;
};

TEST_F(StuckGuardTest, AVehicleThrownOffItsBrakeFailsAsStuckAfterThreeSecondsAtRest) {
    gameManager->LevelStart();
    Step(30);
    follower->HoldAtBrake();
    // More than three times the stuck time: rest alone is not enough, the vehicle must also be off
    // its path.
    StepSeconds(10);
    EXPECT_EQ(fails, 0) << "standing at a brake is waiting for the player";
    ThrowOffThePath();
    StepSeconds(2);
    // A nudge: the rest has to be unbroken.
    body->AddForce({0, 0, 1}, ForceMode::Impulse);
    Step();
    EXPECT_EQ(guard->StuckFor(), 0.0f);
    // Two seconds before the nudge and two after make four, but neither stretch reaches three, so
    // nothing may fail yet.
    StepSeconds(2);
    EXPECT_EQ(fails, 0);
    // Passes at once if the vehicle is already at rest again, and otherwise waits until the new
    // count begins.
    for (int i = 0; i < 300 && guard->StuckFor() == 0.0f; ++i) {
        Step();
    }
    // Steps to a tenth of a second before the limit, counted from the rest so far: with 1.9 of 3
    // seconds gone it waits 1.0. The 0.2 seconds after that cross the limit.
    StepSeconds(guard->_stuckSeconds - guard->StuckFor() - 0.1);
    EXPECT_EQ(fails, 0);
    StepSeconds(0.2);
    ASSERT_EQ(fails, 1);
    EXPECT_EQ(heard.cause, LevelFailCause::Stuck);
    EXPECT_EQ(heard.by, "RoadBox") << "the road piece it came to rest on";
    EXPECT_TRUE(follower->IsStoppedForGood());
    follower->EnableFollowing(); // the obstacle that held it lets go
    EXPECT_FALSE(follower->CanFollow()) << "no lever starts a stuck vehicle again";
    StepSeconds(5);
    EXPECT_EQ(fails, 1) << "fails once";
}

/// A moment when a vehicle at rest off its path is not stuck, and the fails it leaves (only one
/// that the case raises itself).
struct NotStuckCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and get all they
    // need as arguments.
    void (*setUp)(GameManager&, PlayerPathFollower&);
    int fails;
};

// GoogleTest finds this by the argument's type and prints the case's name in messages in place of
// its raw bytes.
void PrintTo(const NotStuckCase& c, std::ostream* out) {
    *out << c.what;
}

// StuckGuardTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class StuckGuardNotStuckTest : public StuckGuardTest, public testing::WithParamInterface<NotStuckCase> {};

TEST_P(StuckGuardNotStuckTest, LeavesTheVehicleAlone) {
    // Runs after the fixture's SetUp, so each case starts with a vehicle standing on its path in a
    // level that has not begun.
    GetParam().setUp(*gameManager, *follower);
    ASSERT_FALSE(follower->CanFollow()) << "standing, not driving";
    // Three units beside the path, the same sideways shift that leads to a stuck fail in the test
    // above. Only the case's own moment makes the difference.
    follower->GetTransform().SetPosition({3, 0.5f, 4});
    StepSeconds(10);
    EXPECT_EQ(fails, GetParam().fails);
    // When nothing failed, heard still holds its default reason, so this check matters for the
    // case that raises a fail.
    EXPECT_NE(heard.cause, LevelFailCause::Stuck);
    EXPECT_FALSE(follower->IsStoppedForGood());
}

// The last argument names each test after its case, so what must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Moments, StuckGuardNotStuckTest,
    testing::Values(NotStuckCase{"BeforeTheStart", [](GameManager&, PlayerPathFollower&) {}, 0},
                    NotStuckCase{"CarriedByAMachine",
                                 [](GameManager& gm, PlayerPathFollower& follower) {
                                     gm.LevelStart();
                                     auto* body = follower.GetComponent<Rigidbody>();
                                     body->SetUseGravity(false);
                                     // Without gravity and forces the vehicle hangs where it is
                                     // put, as if held, and Pick moves it to the elevated state.
                                     body->SetKinematic(true);
                                     follower.GetComponent<PlayerStateManager>()->Pick(0);
                                 },
                                 0},
                    NotStuckCase{"AfterTheLevelIsComplete",
                                 [](GameManager& gm, PlayerPathFollower& follower) {
                                     gm.LevelStart();
                                     follower.DisableFollowing(); // the finish line stops it
                                     gm.LevelComplete();
                                 },
                                 0},
                    NotStuckCase{"AfterItFailedForAnotherCause",
                                 [](GameManager& gm, PlayerPathFollower& follower) {
                                     gm.LevelStart();
                                     follower.DisableFollowing();
                                     // The one fail expected is raised here by hand; the guard
                                     // must not add its own to a level that is already over.
                                     gm.LevelFail(LevelFailReason::Of(LevelFailCause::Fell, nullptr));
                                 },
                                 1}),
    [](const testing::TestParamInfo<NotStuckCase>& info) { return std::string(info.param.what); });

} // namespace
