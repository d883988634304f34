/*
 * Plays shipped levels through simulated pointer input and checks that the hand prompt, the glow
 * and the 3D controls agree with what the obstacle waits for. A test opens a level first, which
 * builds the world, picks the flat or the 3D dashboard, caches the prompt and its hand, and starts
 * play with a tap. From there it steps frames until an obstacle wants a control, then compares
 * screen positions in pixels. Positions of 3D controls go through the dashboard's own camera,
 * while those of the flat dashboard come from its rectangles.
 */
#include "engine/camera/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/UILever.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UISteeringWheel.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/ObstacleHint.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

/// A shipped level, started by a tap, then left to run until the vehicle waits at its obstacle.
class ControlPromptTest : public testing_support::GameTestWorld {
protected:
    // Has to run before anything else in a test, since the base set-up happens here and `prompt`
    // and `hand` stay null until it has run.
    void Open(int scene, UIType ui) {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 11);
        ASSERT_TRUE(world->LoadSceneImmediate(scene)) << world->LastLoadError();
        Step();
        // Chosen before the start tap, because that tap is what brings up the dashboard.
        UIManager::Instance()->_typeOfUI = ui;
        world->ForEachObject([&](GameObject& o) {
            if (auto* p = o.GetComponent<ControlPrompt>()) {
                prompt = p;
            }
        });
        ASSERT_NE(prompt, nullptr) << "the HUD carries the prompt";
        hand = world->ActiveScene()->Find("HUD/WaitHint/Hand");
        ASSERT_NE(hand, nullptr);
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        Tap({540, 1100});
    }
    // Left empty so that the base set-up runs once, from Open, and not a second time before the
    // test body.
    void SetUp() override {} // each test opens its own level
    // Drops the depth that the projection returns in z and keeps the pixel position.
    static glm::vec2 ScreenOf(const Camera& camera, const Transform& t) {
        return glm::vec2(camera.WorldToScreenPoint(t.Position()));
    }
    // Returns null when no object carries the control; with several, the last one visited wins.
    template <class Control> GameObject* ControlObject() {
        GameObject* found = nullptr;
        world->ForEachObject([&](GameObject& o) {
            if (o.GetComponent<Control>()) {
                found = &o;
            }
        });
        return found;
    }

    ControlPrompt* prompt = nullptr;
    GameObject* hand = nullptr;
};

TEST_F(ControlPromptTest, WaitingAtTheBridgePointsTheHandAtTheGlowingPushButtonUntilItIsPressed) {
    Open(3, UIType::ThreeDimensional);
    EXPECT_FALSE(hand->ActiveSelf()) << "no prompt while the vehicle drives";
    // Waits on the obstacle's wish, not on the prompt, so the next checks see the moment before
    // the hand appears.
    ASSERT_TRUE(StepUntil([&] { return ObstacleHint::Wanted() != DashboardControl::None; }, 10));
    EXPECT_EQ(ObstacleHint::Wanted(), DashboardControl::PushButton);
    EXPECT_FALSE(hand->ActiveSelf()) << "a player who reacts at once never sees it";
    // Long enough to outlast the prompt's delay, which is still running when the wish first
    // appears.
    StepSeconds(0.7);
    ASSERT_EQ(prompt->Shown(), DashboardControl::PushButton);
    EXPECT_TRUE(hand->ActiveSelf());

    GameObject* button = ControlObject<UIPushButton>();
    ASSERT_NE(button, nullptr);
    // The dashboard camera is looked up among the children of the control's parent, so the two
    // have to stay under one parent.
    const Camera* camera = button->GetTransform().Parent()->GetGameObject().GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 onScreen = ScreenOf(*camera, button->GetTransform());
    EXPECT_LT(glm::distance(prompt->Aim(), onScreen), 2.0f) << "aimed at the button";
    auto* handRect = hand->GetComponent<RectTransform>();
    // Blends the rectangle's corners by the pivot to get the pivot's pixel, which is where the
    // fingertip is. A rectangle from (100, 200) to (200, 400) with pivot (0.5, 1) gives (150,
    // 400).
    const glm::vec2 tip = glm::mix(handRect->ScreenMin(), handRect->ScreenMax(), handRect->Pivot());
    EXPECT_LT(std::abs(tip.x - onScreen.x), 2.0f);
    // The vertical band is lopsided because of the bobbing: the tip may drop up to 60 pixels under
    // the button's centre but rise no more than one above it.
    EXPECT_LE(tip.y, onScreen.y + 1.0f);
    EXPECT_GT(tip.y, onScreen.y - 60.0f) << "the fingertip stays at the button while it bobs";

    // The button pulses: its glow rises and falls over the period.
    auto* cap = button->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(cap, nullptr);
    // Starting far outside the range of real values lets the first sample replace both bounds.
    float lo = 1e9f, hi = -1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        MaterialPropertyBlock block;
        cap->GetPropertyBlock(block);
        const glm::vec4 glow = block.GetColor(Material::PropertyToId("_EmissionColor"));
        lo = std::min(lo, glow.r);
        hi = std::max(hi, glow.r);
    }
    EXPECT_GT(hi - lo, 0.3f);

    // A fixed pixel that has to fall on the push button, as the wait is expected to end within the
    // next 0.2 seconds.
    Tap({170, 288});
    StepSeconds(0.2);
    EXPECT_EQ(ObstacleHint::Wanted(), DashboardControl::None) << "the vehicle drives on";
    EXPECT_FALSE(hand->ActiveSelf());
    MaterialPropertyBlock block;
    cap->GetPropertyBlock(block);
    // Compares all four components, so the pulse has to be reset to zero on release of the wait
    // and not just left at its dimmest point.
    EXPECT_EQ(block.GetColor(Material::PropertyToId("_EmissionColor")), glm::vec4(0.0f)) << "no glow left on";
}

TEST_F(ControlPromptTest, TheGateArmAsksForTheLeverAndTheFlatDashboardIsPointedAtToo) {
    Open(5, UIType::TwoDimensional);
    ASSERT_TRUE(StepUntil([&] { return prompt->Shown() != DashboardControl::None; }, 12));
    EXPECT_EQ(prompt->Shown(), DashboardControl::Lever);
    auto* lever = world->ActiveScene()->Find("HUD/Dashboard2D/Lever2D")->GetComponent<RectTransform>();
    ASSERT_NE(lever, nullptr);
    // The mean of the two corners is the rectangle's centre, whatever its pivot.
    EXPECT_LT(glm::distance(prompt->Aim(), (lever->ScreenMin() + lever->ScreenMax()) * 0.5f), 2.0f);
}

TEST_F(ControlPromptTest, OnTheDronesDeckTheWheelIsWantedUntilTheDeckLinesUpThenTheButton) {
    Open(14, UIType::ThreeDimensional); // the drone on its own
    ASSERT_TRUE(StepUntil([&] { return ObstacleHint::Wanted() != DashboardControl::None; }, 12));
    EXPECT_EQ(ObstacleHint::Wanted(), DashboardControl::Wheel) << "standing on the deck: fly it";
    GameObject* wheel = ControlObject<UISteeringWheel>();
    ASSERT_NE(wheel, nullptr);
    const Camera* camera = wheel->GetTransform().Parent()->GetGameObject().GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    // Turn the wheel round, clockwise, until the deck lines up with the road ahead.
    const glm::vec2 centre = ScreenOf(*camera, wheel->GetTransform());
    const float r = 90.0f;
    // Grabs the rim at 90 degrees, the angle from which the loop counts down, so the first move is
    // a small one.
    input->SetPointer(centre + glm::vec2(0, r));
    input->SetButton(0, true);
    Step();
    bool lined = false;
    for (int i = 1; i <= 900 && !lined; ++i) {
        // Each frame takes off 4 degrees: 86 on the first, 82 on the second. At this radius that
        // moves the pointer about 6 pixels, a smooth drag without jumps across the hub.
        const float a = glm::radians(90.0f - 4.0f * i);
        input->SetPointer(centre + r * glm::vec2(std::cos(a), std::sin(a)));
        Step();
        // Ends the drag on the frame the wish changes; turning further could carry the deck out of
        // line again.
        lined = ObstacleHint::Wanted() == DashboardControl::PushButton;
    }
    input->SetButton(0, false);
    Step();
    ASSERT_TRUE(lined) << "the deck lined up within two and a half turns";
    StepSeconds(0.7);
    EXPECT_EQ(prompt->Shown(), DashboardControl::PushButton) << "lined up: press to drive off";
}

TEST_F(ControlPromptTest, ThePushButtonsCapVisiblyShrinksInTheDashboardCamerasViewWhileHeld) {
    Open(3, UIType::ThreeDimensional);
    GameObject* button = ControlObject<UIPushButton>();
    ASSERT_NE(button, nullptr);
    const Camera* camera = button->GetTransform().Parent()->GetGameObject().GetComponentInChildren<Camera>();
    GameObject* capObject = world->ActiveScene()->Find("Dashboard3D/PushButton/Cap");
    ASSERT_TRUE(camera && capObject);
    Transform* cap = &capObject->GetTransform();
    // The projected width of the cap's face: its edge half a unit right of its centre, scaled.
    auto width = [&] {
        // Both points are read afresh on each call, so one lambda measures the cap before, during
        // and after the press.
        const glm::vec3 c = cap->Position();
        const glm::vec3 edge = cap->TransformPoint({0.55f, 0, 0});
        return camera->WorldToScreenPoint(edge).x - camera->WorldToScreenPoint(c).x;
    };
    const float up = width();
    const glm::vec2 at = ScreenOf(*camera, button->GetTransform());
    input->SetPointer(at);
    input->SetButton(0, true);
    StepSeconds(0.2);
    // Asks for a shrink of at least a tenth: a cap 100 pixels wide at rest has to measure under 90
    // while held.
    EXPECT_LT(width(), up * 0.9f) << "seen straight on, the held cap is smaller";
    input->SetButton(0, false);
    StepSeconds(0.2);
    EXPECT_NEAR(width(), up, 0.5f) << "and back on release";
}

TEST_F(ControlPromptTest, TheWheelsSpokesAndHubFaceTheDashboardCameraAndTurnWithTheDrag) {
    Open(3, UIType::ThreeDimensional);
    GameObject* wheel = ControlObject<UISteeringWheel>();
    ASSERT_NE(wheel, nullptr);
    const Camera* camera = wheel->GetTransform().Parent()->GetGameObject().GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    // The z of a projected point is its distance in front of the camera, so a smaller value means
    // nearer to the viewer.
    auto depth = [&](const char* part) {
        GameObject* o = world->ActiveScene()->Find(std::string("Dashboard3D/Wheel/Model/") + part);
        // A non-fatal check is needed since the lambda returns a value. A missing part is reported
        // here, and the 0 only lets the test carry on.
        EXPECT_NE(o, nullptr) << part;
        return o ? camera->WorldToScreenPoint(o->GetTransform().Position()).z : 0.0f;
    };
    const float rim = depth("Rim");
    for (const char* part : {"SpokeH", "SpokeV", "Hub"}) {
        EXPECT_LT(depth(part), rim) << part << " is in front of the rim, not hidden behind it";
    }
    // A quarter turn dragged round the hub turns the spokes with it.
    GameObject* spoke = world->ActiveScene()->Find("Dashboard3D/Wheel/Model/SpokeV");
    ASSERT_NE(spoke, nullptr);
    const glm::vec2 centre = ScreenOf(*camera, wheel->GetTransform());
    // Taken relative to the hub, so that the comparison afterwards is between directions and not
    // places on screen.
    const glm::vec2 before = ScreenOf(*camera, spoke->GetTransform()) - centre;
    const float r = 60.0f;
    input->SetPointer(centre + glm::vec2(r, 0));
    input->SetButton(0, true);
    Step();
    for (int i = 1; i <= 9; ++i) {
        // Nine steps of 10 degrees take the pointer from 0 to 90 degrees round the hub.
        const float a = glm::radians(10.0f * i);
        input->SetPointer(centre + r * glm::vec2(std::cos(a), std::sin(a)));
        Step();
    }
    input->SetButton(0, false);
    Step();
    const glm::vec2 after = ScreenOf(*camera, spoke->GetTransform()) - centre;
    // The arc cosine gives an unsigned angle from 0 to 180 degrees, so this measures how far the
    // spoke turned and not which way. The bound below is half of the 90 degrees dragged.
    const float turned = glm::degrees(std::acos(glm::dot(glm::normalize(before), glm::normalize(after))));
    EXPECT_GT(turned, 45.0f) << "the spoke turned with the drag";
}

TEST_F(ControlPromptTest, TheLeversKnobIsThumbSizedAndItsEndsAreMarked) {
    Open(3, UIType::ThreeDimensional); // the headless screen: 1080 pixels across, a phone's width
    GameObject* lever = ControlObject<UILever>();
    ASSERT_NE(lever, nullptr);
    const Camera* camera = lever->GetTransform().Parent()->GetGameObject().GetComponentInChildren<Camera>();
    GameObject* knob = world->ActiveScene()->Find("Dashboard3D/Lever/Knob");
    ASSERT_TRUE(camera && knob);
    auto screenX = [&](const Transform& t, float localX) {
        return camera->WorldToScreenPoint(t.TransformPoint({localX, 0, 0})).x;
    };
    // The knob box's projected width in pixels.
    auto* mesh = knob->GetComponent<MeshFilter>();
    ASSERT_NE(mesh, nullptr);
    // The mesh size is in the knob's local units; sending both edges through its transform brings
    // in any scale before projection.
    const float halfSize = mesh->Size().x * 0.5f;
    const float pixels = screenX(knob->GetTransform(), halfSize) - screenX(knob->GetTransform(), -halfSize);
    // Millimetres to inches to pixels: 9 / 25.4 * 400 is about 141.7 pixels.
    const float nineMillimetresAt400Dpi = 9.0f / 25.4f * 400.0f;
    EXPECT_GE(pixels, nineMillimetresAt400Dpi);
    // The ticks mark where the knob stops at either end.
    const auto* leverComponent = lever->GetComponent<UILever>();
    for (const char* tick : {"TickLeft", "TickRight"}) {
        GameObject* t = world->ActiveScene()->Find(std::string("Dashboard3D/Lever/") + tick);
        ASSERT_NE(t, nullptr) << tick;
        // The absolute value lets one check serve both ticks, which sit on opposite sides of the
        // lever's origin.
        EXPECT_NEAR(std::abs(t->GetTransform().LocalPosition().x), leverComponent->_leverMovementRange,
                    1e-4f);
    }
}

} // namespace
