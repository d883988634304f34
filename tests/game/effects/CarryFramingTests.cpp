/*
 * Checks on shipped levels that the carry camera keeps the load and its destination inside the
 * free part of the screen while a crane or drone moves the vehicle, and that it hands back to the
 * chase view after the crane's drop. The crane tests reach the carrying state through
 * PickTheVehicle, the drone test through a start tap and the drive onto the deck. From there,
 * wheel events raised directly steer the machine one Step at a time, while OnScreen and the main
 * camera's height are checked along the way.
 */
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "game/controls/UISteeringWheel.h"
#include "game/effects/CMCarryFraming.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DroneStateManager.h"
#include "support/GameTestWorld.h"

#include <cmath>
#include <glm/glm.hpp>

using namespace engine;

namespace {

// These are positions in the build list that SetUp loads, so they have to follow any reordering of
// that list.
constexpr int CRANE_OVER_CHASM = 8; // Level6 in the shipped build list
constexpr int DRONE_OVER_LAKE = 14; // Level12

/// The shipped crane level with the vehicle taken by the crane where it stands.
class CarryFramingTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
    }
    // The screen size is static and outlives the world, so it is reset here; otherwise a size set
    // by one test would carry over to the next.
    void TearDown() override {
        GameTestWorld::TearDown();
        Screen::Reset();
    }
    // Loads the level afresh and looks up crane, vehicle and framing again, since pointers from an
    // earlier load belong to the replaced scene. It can therefore be called once per screen size,
    // and ends with the crane in LoadedState.
    void PickTheVehicle() {
        ASSERT_TRUE(world->LoadSceneImmediate(CRANE_OVER_CHASM)) << world->LastLoadError();
        Step();
        crane = world->ActiveScene()->Find("Crane")->GetComponentInChildren<game::CraneStateManager>();
        vehicle = &world->ActiveScene()->Find("Ambulance")->GetTransform();
        framing = world->ActiveScene()->Find("CameraRig/CarryCam")->GetComponent<game::CMCarryFraming>();
        ASSERT_TRUE(crane && framing);
        vehicle->SetPosition({0, 0, 16.52f});
        Step(20);
        EXPECT_FALSE(framing->IsFraming()) << "nothing carried yet";
        // The press goes straight to the crane's current state, without a pointer or button. The
        // 60 frames after it leave time for the pick-up to reach LoadedState.
        crane->CurrentState()->OnButtonPress(*crane);
        Step(60);
        ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    }
    // Stands in for a turning wheel by raising its class-wide event with a null sender. One call
    // is one report, so a lasting swing needs a call before each Step.
    static void Swing(game::RotationDir direction) {
        game::OnSteeringWheelRotatedEventArgs args;
        args.rotationDir = direction;
        game::UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
    }
    /// True when the point lands inside the framing's free part of the screen.
    bool OnScreen(const glm::vec3& world) const {
        Camera* main = Camera::Main();
        glm::vec3 s = main->WorldToScreenPoint(world);
        // The rectangle holds x, y, width and height as fractions of the screen, and one pixel of
        // slack is allowed on each side. If it were (0.1, 0.3, 0.8, 0.6) on a 1080x1920 screen, x
        // from 107 to 973 and y from 575 to 1729 would pass.
        glm::vec4 free = main->Aspect() > 1.0f ? framing->_landscapeFreeRect : framing->_portraitFreeRect;
        float w = static_cast<float>(Screen::Width());
        float h = static_cast<float>(Screen::Height());
        return s.z > 0.0f && s.x >= free.x * w - 1 && s.x <= (free.x + free.z) * w + 1 &&
               s.y >= free.y * h - 1 && s.y <= (free.y + free.w) * h + 1;
    }

    // Stays null in the drone test, which sets only vehicle and framing.
    game::CraneStateManager* crane = nullptr;
    Transform* vehicle = nullptr;
    game::CMCarryFraming* framing = nullptr;
};

TEST_F(CarryFramingTest, TheSwingingLoadAndTheDropOffZoneStayInViewAboveTheArmInEveryShape) {
    const glm::vec3 dropOff{0, 0, 31.5f}; // Level6's DropOff
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(720, 1600), glm::ivec2(960, 540)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // Set before the level is loaded, so the camera works with this shape from its first
        // frame.
        Screen::SetSize(size.x, size.y);
        PickTheVehicle();
        ASSERT_TRUE(framing->IsFraming());
        Step(60);                                                        // past the blend and the damping
        const float armTop = crane->GetTransform().Position().y + 8.55f; // the jib's upper face
        for (int frame = 0; frame < 240; ++frame) {
            // The load goes one way for 120 frames and back for 120, so the view is tested through
            // a reversal too. Checks fall on frames 0 to 220 in steps of 20, twelve for each
            // shape.
            Swing(frame < 120 ? game::RotationDir::Left : game::RotationDir::Right);
            Step();
            if (frame % 20 == 0) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                EXPECT_TRUE(OnScreen(vehicle->Position()));
                EXPECT_TRUE(OnScreen(dropOff));
                EXPECT_GT(Camera::Main()->GetTransform().Position().y, armTop + 1.0f);
            }
        }
    }
}

TEST_F(CarryFramingTest, AfterTheDropTheViewWaitsUntilTheChaseCameraIsClearOfTheArmThenGoesBack) {
    PickTheVehicle();
    // Swing until the claw is over the drop-off zone, then let go.
    const glm::vec3 dropOff{0, 0, 31.5f};
    for (int frame = 0; frame < 600; ++frame) {
        glm::vec3 claw = crane->RaycastPoint()->Position();
        // Only x and z count, because the claw hangs above the zone. The test comes before Swing,
        // so no further turn is sent once the claw is within 0.6 units.
        if (glm::length(glm::vec2(claw.x - dropOff.x, claw.z - dropOff.z)) < 0.6f) {
            break;
        }
        Swing(game::RotationDir::Left);
        Step();
    }
    crane->CurrentState()->OnButtonPress(*crane);
    const glm::vec3 pivot = crane->GetTransform().Position();
    bool wentBack = false;
    // Waits at most 480 frames and stops at the first one without framing. The position check
    // comes before that flag is read, so the frame of the hand-over is checked as well.
    for (int frame = 0; frame < 60 * 8 && !wentBack; ++frame) {
        Step();
        // The view never stands where the arm or the cable sweeps.
        glm::vec3 c = Camera::Main()->GetTransform().Position();
        float across = glm::length(glm::vec2(c.x - pivot.x, c.z - pivot.z));
        // The forbidden space is a cylinder around the crane's pivot: a camera 5 units away must
        // be at least 8.6 above it, while one 10 units away may be at any height.
        EXPECT_FALSE(across < 9.6f && c.y < pivot.y + 8.6f)
            << "frame " << frame << " at " << c.x << " " << c.y << " " << c.z;
        wentBack = !framing->IsFraming();
    }
    EXPECT_TRUE(wentBack) << "the chase view came back";
    // The zone lies at z = 31.5, so passing 33 shows that the vehicle was set down and then moved
    // on.
    EXPECT_GT(vehicle->Position().z, 33.0f) << "the vehicle drove on from the zone";
}

TEST_F(CarryFramingTest, TheDroneFlightKeepsTheVehicleAndTheRoadMarkInViewAboveTheDrone) {
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size.x, size.y);
        ASSERT_TRUE(world->LoadSceneImmediate(DRONE_OVER_LAKE)) << world->LastLoadError();
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        framing = world->ActiveScene()->Find("CameraRig/CarryCam")->GetComponent<game::CMCarryFraming>();
        auto* drone = world->ActiveScene()->Find("Drone")->GetComponent<game::DroneStateManager>();
        vehicle = &world->ActiveScene()->Find("Ambulance")->GetTransform();
        const glm::vec3 mark = world->ActiveScene()->Find("ExitMark")->GetTransform().Position();
        // The start tap (anywhere on the start panel), then the drive onto the deck.
        input->SetPointer({0.5f * size.x, 0.57f * size.y});
        // Pointer move, press and release each get their own place between Steps, so the press is
        // seen for a whole frame at the right spot.
        Step();
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        // The loop ends as soon as the drone has the vehicle; after 900 frames without that, the
        // assertion below fails instead of the test hanging.
        for (int i = 0; i < 900 && drone->CurrentState() != &drone->LoadedState; ++i) {
            Step();
        }
        ASSERT_EQ(drone->CurrentState(), &drone->LoadedState);
        EXPECT_TRUE(framing->IsFraming());
        Step(60);
        // Fly it part of the way to the mark with the wheel.
        const float before = glm::distance(vehicle->Position(), mark);
        for (int frame = 0; frame < 90; ++frame) {
            game::OnSteeringWheelRotatedEventArgs args;
            args.rotationDir = game::RotationDir::Right;
            game::UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
            Step();
            if (frame % 15 == 0) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                EXPECT_TRUE(OnScreen(vehicle->Position()));
                EXPECT_TRUE(OnScreen(mark));
                EXPECT_GT(Camera::Main()->GetTransform().Position().y,
                          drone->GetTransform().Position().y + 2.0f);
            }
        }
        EXPECT_LT(glm::distance(vehicle->Position(), mark), before - 2.0f)
            << "the drone flew towards the mark";
    }
}

} // namespace
