/*
 * Builds small scenes in code and runs four movement controllers in them: a path follower, a lane
 * runner, a joystick driver and a wheeled car. The base fixture supplies the game manager and
 * counts level completions, and the derived fixtures each add one controller. Controllers are
 * attached to inactive objects, given their references and then activated, so they never start
 * half wired. Where a test needs a running level, StartLevel lets a frame pass first, because an
 * event raised before the components subscribe would go unheard.
 */
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/spline/SplinePath.h"
#include "game/flow/GameManager.h"
#include "game/player/CarController.h"
#include "game/player/JoystickController.h"
#include "game/player/PathFollower.h"
#include "game/player/RunnerController.h"
#include "support/GameTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

// Keeps the completion count for all controller tests. The subscription's callback writes to this
// fixture through its captured pointer.
class ControllersTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        Layers::SetName(8, "Path");
        world->CreateScene("Sandbox");
        gameManager = world->CreateObject("Managers")->AddComponent<GameManager>();
        completes =
            gameManager->OnLevelComplete.Subscribe([this](GameManager*, const EventArgs&) { ++completed; });
    }
    // The screen size and layer names are static and outlive the test's world, so they are put
    // back here for the next test.
    void TearDown() override {
        Screen::Reset();
        Layers::SetName(8, "");
        GameTestWorld::TearDown();
    }
    void StartLevel() {
        Step(); // first frames: everything subscribes
        gameManager->LevelStart();
    }
    GameManager* gameManager = nullptr;
    Subscription completes;
    int completed = 0;
};

TEST_F(ControllersTest, ThePathFollowerReachesFullSpeedInASecondAndCompletesTheLevelOnceAtTheEnd) {
    auto* path = world->CreateObject("Road")->AddComponent<SplinePath>();
    // A straight line of length 20, so the distance travelled can be compared directly with the
    // end point.
    path->SetPoints({{0, 0, 0}, {0, 0, 20}});
    GameObject* cart = world->CreateObject("Cart");
    cart->SetActive(false);
    auto* follower = cart->AddComponent<PathFollower>();
    follower->_path = path;
    cart->SetActive(true);
    Step(30);
    EXPECT_EQ(follower->DistanceTravelled(), 0.0f) << "nothing before the level starts";
    StartLevel();
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(follower->CurrentSpeed(), 5.0f);
    int frames = 0;
    // At 5 units a second the whole path takes four seconds, or 240 frames, so 600 is only a cap
    // that keeps a follower that never completes from looping forever.
    while (completed == 0 && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_EQ(completed, 1);
    EXPECT_GE(follower->DistanceTravelled(), 20.0f);
    // One frame at full speed covers 5 / 60, about 0.083 units. Taking that off must land short of
    // 20, so the level completed on the first frame past the end and not later.
    EXPECT_LT(follower->DistanceTravelled() - 5.0f / 60.0f, 20.0f) << "on the frame it first got there";
    glm::vec3 end = cart->GetTransform().Position();
    Step(60);
    EXPECT_EQ(completed, 1) << "once";
    EXPECT_EQ(cart->GetTransform().Position(), end) << "and it stays";
}

// The model hangs below the lane object, so sideways movement is read from the parent and the lean
// from the child, each without the other mixed in. Every test here begins with the level already
// running.
class RunnerTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        GameObject* lane = world->CreateObject("Runner");
        lane->SetActive(false);
        model = &world->CreateObject("Model")->GetTransform();
        model->SetParent(&lane->GetTransform(), false);
        runner = lane->AddComponent<RunnerController>();
        runner->_modelToRotate = model;
        lane->SetActive(true);
        StartLevel();
    }
    float X() const { return runner->GetTransform().LocalPosition().x; }
    // Brings the yaw from 0 to 360 into a signed range, so a lean of 353 degrees reads as -7 and a
    // model near rest cannot read as almost 360.
    float Lean() const {
        float y = Transform::QuatToEuler(model->LocalRotation()).y;
        return y > 180.0f ? y - 360.0f : y;
    }
    RunnerController* runner = nullptr;
    Transform* model = nullptr;
};

TEST_F(RunnerTest, TheKeyboardMovesWithinTheLaneAndTheModelLeansAndComesBack) {
    input->SetKey(KeyCode::RightArrow, true);
    StepSeconds(0.3);
    EXPECT_GT(X(), 0.0f);
    EXPECT_NEAR(Lean(), 7.0f, 0.01f) << "leaning while the axis is past 0.1";
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(X(), 2.0f) << "and no further than the range";
    input->SetKey(KeyCode::RightArrow, false);
    StepSeconds(2.0); // the smoothed axis runs down to exactly 0
    EXPECT_NEAR(Lean(), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(X(), 2.0f);
}

TEST_F(RunnerTest, AFingerMovesByItsShareOfTheScreenWidthAndLeans) {
    // The width sets the scale of finger movement: 100 px on this screen is a share of 0.1.
    Screen::SetSize(1000, 2000);
    InputSnapshot down = input->State();
    down.touches = {{0, {500, 500}, TouchPhase::Began}};
    input->Queue(down);
    InputSnapshot moved = down;
    moved.touches = {{0, {600, 500}, TouchPhase::Moved}};
    input->Queue(moved);
    // Each step takes one queued snapshot. The first frame only puts the finger down at 500; the
    // second measures its move to 600.
    Step(1, 0.02);
    Step(1, 0.02);
    EXPECT_NEAR(runner->TouchPosition(), 0.02f, 1e-5f) << "0.02 s × 100/1000 / 0.1";
    EXPECT_NEAR(X(), 0.02f, 1e-5f);
    // The resting keyboard axis turns the model back every frame, so the lean holds while the
    // finger keeps moving.
    for (int i = 2; i < 12; ++i) {
        moved.touches = {{0, {500.0f + 100.0f * i, 500}, TouchPhase::Moved}};
        input->Queue(moved);
        Step(1, 0.02);
    }
    EXPECT_NEAR(Lean(), 7.0f, 0.2f) << "100 px a frame is past the 5 px threshold";
    moved.touches = {{0, {1600, 500}, TouchPhase::Ended}};
    input->Queue(moved);
    input->State().touches.clear();
    Step(10, 0.02);
    EXPECT_NEAR(Lean(), 0.0f, 0.01f) << "lifting the finger turns it back";
}

class JoystickTest : public ControllersTest {
protected:
    // The plate is 0.2 thick and centred at -0.1, which puts its top at y = 0, one unit below the
    // ray origin. Its layer 8 is the single bit in the driver's ground mask; on another layer the
    // ray would pass it by.
    void Build(bool ground) {
        if (ground) {
            GameObject* plate = world->CreateObject("Plate");
            plate->SetLayer(8);
            plate->GetTransform().SetPosition({0, -0.1f, 0});
            plate->AddComponent<BoxCollider>()->SetSize({40, 0.2f, 40});
        }
        GameObject* car = world->CreateObject("Driver");
        car->SetActive(false);
        GameObject* origin = world->CreateObject("RayOrigin");
        origin->GetTransform().SetParent(&car->GetTransform(), false);
        origin->GetTransform().SetLocalPosition({0, 1, 0});
        driver = car->AddComponent<JoystickController>();
        driver->_rayOrigin = &origin->GetTransform();
        driver->_groundLayerMask = LayerMask{1u << 8};
        car->SetActive(true);
        StartLevel();
    }
    /// Presses at `from`, then drags to `to` and holds there for `frames` frames.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        input->SetPointer(from);
        input->SetButton(0, true);
        // The press needs a frame of its own at the first position, or the anchor would be taken
        // where the drag ends.
        Step();
        input->SetPointer(to);
        Step(frames);
    }
    glm::vec3 Position() const { return driver->GetTransform().Position(); }
    JoystickController* driver = nullptr;
};

TEST_F(JoystickTest, AShortDragDoesNothingAndALongOnePullsTheAnchorAlong) {
    Build(true);
    // Five pixels each way is a drag of about 7 px, too short to count as steering.
    Drag({500, 500}, {505, 505}, 30);
    EXPECT_FALSE(driver->CanMove());
    EXPECT_EQ(Position(), glm::vec3(0.0f));

    // Letting go for a frame makes the next press a new one with its own anchor.
    input->SetButton(0, false);
    Step();
    Drag({500, 500}, {500, 2000}, 20);
    EXPECT_TRUE(driver->CanMove());
    // The pointer travels 1500 px but the drag is held to 1000, so the anchor is pulled up from y
    // = 500 to about 1000.
    EXPECT_NEAR(glm::distance(driver->StartPosition(), glm::vec2(500, 2000)), 1000.0f, 1.0f)
        << "the anchor trails the pointer at the longest drag";
    EXPECT_GT(Position().z, 1.0f) << "dragging up the screen drives along world +z";
    EXPECT_NEAR(Position().y, 0.0f, 1e-5f);
}

TEST_F(JoystickTest, WithoutGroundUnderItsRayTheDriverTurnsButStays) {
    Build(false);
    Drag({500, 500}, {900, 500}, 30);
    EXPECT_TRUE(driver->CanMove());
    // A dot product above 0.9 means the driver faces within about 26 degrees of +x.
    EXPECT_GT(glm::dot(driver->GetTransform().Forward(), glm::vec3(1, 0, 0)), 0.9f) << "turned to the drag";
    EXPECT_EQ(Position(), glm::vec3(0.0f));
}

TEST_F(ControllersTest, TheCarWithoutInputGetsNoTorqueButIsPutBackOnItsPathEveryFrame) {
    auto* path = world->CreateObject("Loop")->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}});
    path->SetClosed(true);
    GameObject* car = world->CreateObject("Car");
    car->SetActive(false);
    car->GetTransform().SetPosition({3, 0, 11});
    // A kinematic body is not moved by gravity or forces, so a change of position here comes from
    // the controller.
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* wheelObject = world->CreateObject("Wheel");
    wheelObject->GetTransform().SetParent(&car->GetTransform(), false);
    auto* wheel = wheelObject->AddComponent<WheelCollider>();
    // A value other than zero to begin with, so the zero read later must have been written by the
    // controller.
    wheel->SetMotorTorque(99.0f);
    auto* controller = car->AddComponent<CarController>();
    controller->carPath = path;
    controller->wheels = {CarController::Wheel{nullptr, wheel, Axel::Rear}};
    car->SetActive(true);
    Step();
    EXPECT_EQ(wheel->MotorTorque(), 0.0f);
    glm::vec3 at = car->GetTransform().Position();
    EXPECT_NEAR(glm::distance(at, path->GetClosestPointOnPath(at)), 0.0f, 1e-3f);
    // The first path point (0, 0, 10) lies about 3.16 units from where the car was placed, beyond
    // the limit of 2, so a jump to the start of the path would fail.
    EXPECT_LT(glm::distance(at, glm::vec3(3, 0, 11)), 2.0f) << "the closest point, not the start";

    input->SetKey(KeyCode::UpArrow, true);
    StepSeconds(0.5);
    EXPECT_GT(wheel->MotorTorque(), 0.0f) << "up drives forward";
}

} // namespace
