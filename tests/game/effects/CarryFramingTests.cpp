#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "game/controls/UISteeringWheel.h"
#include "game/effects/CMCarryFraming.h"
#include "game/machines/crane/CraneStateManager.h"
#include "support/GameTestWorld.h"

#include <glm/glm.hpp>

using namespace engine;

namespace {

constexpr int CRANE_OVER_CHASM = 8; // Level6 in the shipped build list

/// The shipped crane level with the vehicle taken by the crane where it stands.
class CarryFramingTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
    }
    void TearDown() override {
        GameTestWorld::TearDown();
        Screen::Reset();
    }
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
        crane->CurrentState()->OnButtonPress(*crane);
        Step(60);
        ASSERT_EQ(crane->CurrentState(), &crane->LoadedState);
    }
    static void Swing(game::RotationDir direction) {
        game::OnSteeringWheelRotatedEventArgs args;
        args.rotationDir = direction;
        game::UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
    }
    /// True when the point lands inside the framing's free part of the screen.
    bool OnScreen(const glm::vec3& world) const {
        Camera* main = Camera::Main();
        glm::vec3 s = main->WorldToScreenPoint(world);
        glm::vec4 free = main->Aspect() > 1.0f ? framing->_landscapeFreeRect : framing->_portraitFreeRect;
        float w = static_cast<float>(Screen::Width());
        float h = static_cast<float>(Screen::Height());
        return s.z > 0.0f && s.x >= free.x * w - 1 && s.x <= (free.x + free.z) * w + 1 && s.y >= free.y * h - 1 &&
               s.y <= (free.y + free.w) * h + 1;
    }

    game::CraneStateManager* crane = nullptr;
    Transform* vehicle = nullptr;
    game::CMCarryFraming* framing = nullptr;
};

TEST_F(CarryFramingTest, TheSwingingLoadAndTheDropOffZoneStayInViewAboveTheArmInEveryShape) {
    const glm::vec3 dropOff{0, 0, 31.5f}; // Level6's DropOff
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(720, 1600), glm::ivec2(960, 540)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetSize(size.x, size.y);
        PickTheVehicle();
        ASSERT_TRUE(framing->IsFraming());
        Step(60); // past the blend and the damping
        const float armTop = crane->GetTransform().Position().y + 8.55f; // the jib's upper face
        for (int frame = 0; frame < 240; ++frame) {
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
        if (glm::length(glm::vec2(claw.x - dropOff.x, claw.z - dropOff.z)) < 0.6f) {
            break;
        }
        Swing(game::RotationDir::Left);
        Step();
    }
    crane->CurrentState()->OnButtonPress(*crane);
    const glm::vec3 pivot = crane->GetTransform().Position();
    bool wentBack = false;
    for (int frame = 0; frame < 60 * 8 && !wentBack; ++frame) {
        Step();
        // The view never stands where the arm or the cable sweeps.
        glm::vec3 c = Camera::Main()->GetTransform().Position();
        float across = glm::length(glm::vec2(c.x - pivot.x, c.z - pivot.z));
        EXPECT_FALSE(across < 9.6f && c.y < pivot.y + 8.6f) << "frame " << frame << " at " << c.x << " " << c.y
                                                            << " " << c.z;
        wentBack = !framing->IsFraming();
    }
    EXPECT_TRUE(wentBack) << "the chase view came back";
    EXPECT_GT(vehicle->Position().z, 33.0f) << "the vehicle drove on from the zone";
}

} // namespace
