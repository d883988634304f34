/*
 * Exercises two families of dashboard controls: those pressed through a collider seen by an
 * orthographic camera, and flat ones built on UI components. The collider tests place the pointer
 * with Pointer, let the world run with Step, then read back both the moved Transform and what a
 * lambda collected from the control's class-wide event. The flat tests call Clicked, OnValueChange
 * or OnKnobDragged directly, so no canvas hit test is involved. Wherever a pointer is used, it has
 * to be set before the Step that is to see it, and results are read after.
 */
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/controls/CubeRotator.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UIRotator.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "support/GameTestWorld.h"
#include <glm/gtc/epsilon.hpp>

#include <cmath>

using namespace engine;
using namespace game;

namespace {

/// A dashboard camera at the origin looking along +Z, orthographic, 10 units high.
class ControlsTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
        GameObject* camObject = world->CreateObject("DashboardCamera");
        camera = camObject->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        Step();
    }
    /// The screen point of a world point on the dashboard plane.
    glm::vec2 ScreenOf(glm::vec3 world) { return glm::vec2(camera->WorldToScreenPoint(world)); }
    // The new state is seen at the next Step. Calling this again with held still true makes a
    // drag, not a second press; a new press needs a call with false and a Step in between.
    void Pointer(glm::vec2 screen, bool held) {
        input->SetPointer(screen);
        input->SetButton(0, held);
    }
    Camera* camera = nullptr;
};

TEST_F(ControlsTest, PushButtonSinksOnPressAndRisesUniformlyOnRelease) {
    GameObject* button = world->CreateObject("Button");
    button->GetTransform().SetPosition({0, 0, 5});
    button->AddComponent<BoxCollider>();
    GameObject* cap = world->CreateObject("Cap");
    cap->GetTransform().SetParent(&button->GetTransform(), false);
    // A y scale of 2 beside a z scale of 1 tells a uniform release from one that only restores z:
    // the cap ends at (1, 1, 1), not at (1, 2, 1).
    cap->GetTransform().SetLocalScale({1, 2, 1});
    auto* push = button->AddComponent<UIPushButton>();
    push->_pushButton = &cap->GetTransform();
    // Called by hand once _pushButton is assigned, so that OnCreate runs with the cap known.
    push->OnCreate();
    // Sampling the scale inside the handler exposes the order of event and tween; read after the
    // Step, z would already have begun to shrink.
    std::vector<float> capZAtEvent;
    auto sub = UIPushButton::OnPushButtonPressed.Subscribe(
        [&](UIPushButton*, const EventArgs&) { capZAtEvent.push_back(cap->GetTransform().LocalScale().z); });

    // Through the real pointer routing: press over the collider, release anywhere.
    Pointer(ScreenOf({0, 0, 5}), true);
    Step();
    ASSERT_EQ(capZAtEvent.size(), 1u) << "raised before the sink starts";
    EXPECT_FLOAT_EQ(capZAtEvent[0], 1.0f);
    StepSeconds(0.2);
    EXPECT_NEAR(cap->GetTransform().LocalScale().z, 0.5f, 1e-4f);
    Pointer({5, 5}, false);
    StepSeconds(0.2);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(cap->GetTransform().LocalScale(), glm::vec3(1.0f), 1e-4f)))
        << "the release tween is uniform, to the initial z scale";

    // A second press restarts from the initial scale.
    Pointer(ScreenOf({0, 0, 5}), true);
    Step();
    // One frame into the second press, z lies strictly between 0.5 and 1, so the sink has begun
    // but not ended. The release left y at 1, so a y of 2 here can only come from the remembered
    // initial scale.
    glm::vec3 restarted = cap->GetTransform().LocalScale();
    EXPECT_EQ(restarted.y, 2.0f) << "restored to the initial scale before sinking again";
    EXPECT_GT(restarted.z, 0.5f);
    EXPECT_LT(restarted.z, 1.0f);
    EXPECT_EQ(capZAtEvent.size(), 2u);
}

// The knob's local x runs from -0.28 to 0.28 and the value is its place in that range: x = 0 gives
// (0 + 0.28) / 0.56 = 0.5, and the two ends give 0 and 1.
TEST_F(ControlsTest, LeverFollowsThePointerClampedAndReportsZeroToOne) {
    GameObject* leverObject = world->CreateObject("Lever");
    leverObject->GetTransform().SetPosition({0, 0, 5});
    leverObject->AddComponent<BoxCollider>()->SetSize({1, 0.3f, 0.3f});
    GameObject* knob = world->CreateObject("Knob");
    knob->GetTransform().SetParent(&leverObject->GetTransform(), false);
    knob->GetTransform().SetLocalPosition({0, 0.1f, 0.2f});
    auto* lever = leverObject->AddComponent<UILever>();
    lever->_uiCamera = camera;
    lever->_lever = &knob->GetTransform();
    std::vector<float> values;
    auto sub = UILever::OnLeverPushed.Subscribe(
        [&](UILever*, const OnLeverPushedEventArgs& e) { values.push_back(e.leverValue); });
    Pointer(ScreenOf({0, 0, 5}), true);
    Step();
    Step();
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5f, 1e-3f);
    // With the pointer unmoved, one Step must add exactly one value, so a listener can't take the
    // event as a sign that the lever moved.
    size_t before = values.size();
    Step();
    EXPECT_EQ(values.size(), before + 1) << "held still: raised every frame";
    // World x = 3 is far beyond the collider's half width of 0.5, so the knob stops at its limit
    // instead of following the pointer, and its y stays at 0.1.
    Pointer(ScreenOf({3, 0, 5}), true);
    Step();
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_FLOAT_EQ(knob->GetTransform().LocalPosition().x, 0.28f);
    EXPECT_FLOAT_EQ(knob->GetTransform().LocalPosition().y, 0.1f);
    Pointer(ScreenOf({-3, 2, 5}), true);
    Step();
    EXPECT_FLOAT_EQ(values.back(), 0.0f) << "off the collider it still drags";
    EXPECT_FLOAT_EQ(knob->GetTransform().LocalPosition().x, -0.28f);
}

TEST_F(ControlsTest, WheelTurnsWithThePointerAndReportsDirections) {
    GameObject* mount = world->CreateObject("WheelMount");
    mount->GetTransform().SetPosition({0, 0, 5});
    mount->GetTransform().SetEulerAngles({90, 180, 0}); // the model faces the dashboard camera
    // Equal sides keep the hit area the same under the mount's quarter and half turns. It reaches
    // 1 unit from the centre, so the pointer's circle of radius 0.8 stays on it.
    mount->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    GameObject* model = world->CreateObject("Wheel");
    model->GetTransform().SetParent(&mount->GetTransform(), false);
    model->GetTransform().SetLocalEulerAngles({-90, 0, 0});
    auto* wheel = mount->AddComponent<UISteeringWheel>();
    wheel->_uiCamera = camera;
    wheel->_steeringWheel = &model->GetTransform();
    std::vector<RotationDir> dirs;
    auto sub = UISteeringWheel::OnSteeringWheelRotated.Subscribe(
        [&](UISteeringWheel*, const OnSteeringWheelRotatedEventArgs& e) { dirs.push_back(e.rotationDir); });
    int releases = 0;
    auto rel = UISteeringWheel::OnSteeringWheelReleased.Subscribe(
        [&](UISteeringWheel*, const EventArgs&) { ++releases; });

    // Angles run counter-clockwise from +X around the wheel's centre: at(90) is the screen point
    // of (0, 0.8, 5).
    auto at = [&](float degrees) {
        float r = glm::radians(degrees);
        return ScreenOf({std::cos(r) * 0.8f, std::sin(r) * 0.8f, 5});
    };
    Pointer(at(0), true);
    Step();
    // Read after the press but before any drag. It later serves as the rest pose, so the press
    // alone must not turn the wheel.
    glm::quat start = model->GetTransform().Rotation();
    for (float a = 10; a <= 90; a += 10) { // counter-clockwise
        Pointer(at(a), true);
        Step();
        EXPECT_EQ(dirs.back(), RotationDir::Left) << a;
    }
    glm::vec3 up = model->GetTransform().Up();
    // A tolerance of 0.02 on a unit vector allows about one degree of error over the nine drags of
    // 10 degrees.
    EXPECT_NEAR(up.x, -1.0f, 0.02f) << "turned a quarter counter-clockwise: up now points left";
    EXPECT_NEAR(up.y, 0.0f, 0.02f);
    // An unmoved pointer on a held wheel still gives a report, with None as its direction, so
    // listeners have to handle that value.
    Step();
    EXPECT_EQ(dirs.back(), RotationDir::None) << "held still";
    // Going from 90 back to 60 is 30 degrees clockwise, although the pointer is still
    // counter-clockwise of where the press began: the direction comes from the latest move, not
    // from the total turn.
    Pointer(at(60), true);
    Step();
    EXPECT_EQ(dirs.back(), RotationDir::Right);
    Pointer(at(60), false);
    Step();
    EXPECT_EQ(releases, 1);
    // Let go, the wheel turns back to rest by itself and reports no turn doing so: what it steered
    // stays where the drag took it.
    const size_t reported = dirs.size();
    Step(30);
    EXPECT_EQ(dirs.size(), reported);
    // The absolute value is needed because q and -q are the same rotation. The dot product is the
    // cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(model->GetTransform().Rotation(), start)), 0.9999f) << "back at rest";
    // Caught during its return, the wheel turns on from where it is.
    Pointer(at(0), true);
    Step();
    Pointer(at(30), true);
    Step();
    EXPECT_EQ(dirs.back(), RotationDir::Left);
    // Four frames pass between this release and the next press, against the 30 given to the full
    // return above, to catch the wheel while it is still turning back.
    Pointer(at(30), false);
    Step();
    Step(3);
    Pointer(at(90), true);
    Step();
    // Taken once the new press has been handled, then compared after 30 more frames, the same span
    // that brought the released wheel to rest.
    const glm::quat caught = model->GetTransform().Rotation();
    Step(30);
    EXPECT_GT(std::abs(glm::dot(model->GetTransform().Rotation(), caught)), 0.9999f)
        << "held: no return while the finger is on it";
}

TEST_F(ControlsTest, FlatButtonClickRaisesOnceAndSwapsPicturesOnPressAndRelease) {
    GameObject* object = world->CreateObject("FlatButton");
    // Components are added and fields set while the object is inactive, so the control first
    // becomes active with its siblings and sprites in place.
    object->SetActive(false);
    auto* image = object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    auto* flat = object->AddComponent<UIPushButtonOld>();
    flat->_defaultSprite = "ui/button";
    flat->_clickedSprite = "ui/button_down";
    object->SetActive(true);
    int clicks = 0;
    auto sub =
        UIPushButtonOld::OnPushButtonClicked.Subscribe([&](UIPushButtonOld*, const EventArgs&) { ++clicks; });
    // The event comes from the Button's click. Clicked and Released, called on the control itself,
    // only change the picture, so the count stays at 1.
    button->Click();
    EXPECT_EQ(clicks, 1);
    flat->Clicked();
    EXPECT_EQ(image->Sprite(), "ui/button_down");
    flat->Released();
    EXPECT_EQ(image->Sprite(), "ui/button");
    EXPECT_EQ(clicks, 1) << "the picture swap raises nothing";
}

TEST_F(ControlsTest, FlatButtonShowsThePressOnItsTargetGraphicNotOnItsOwnImage) {
    GameObject* object = world->CreateObject("FlatButton");
    object->SetActive(false);
    auto* base = object->AddComponent<Image>();
    GameObject* capObject = world->CreateObject("Cap");
    capObject->GetTransform().SetParent(&object->GetTransform(), false);
    auto* capRect = capObject->AddComponent<RectTransform>();
    auto* cap = capObject->AddComponent<Image>();
    // From y = 40, a press depth of 18 gives 22. A second sink would give 4, and x must stay at 5
    // throughout.
    capRect->SetAnchoredPosition({5, 40});
    auto* button = object->AddComponent<Button>();
    button->SetTargetGraphic(cap);
    auto* flat = object->AddComponent<UIPushButtonOld>();
    flat->_defaultSprite = "ui/cap";
    flat->_clickedSprite = "ui/cap_down";
    flat->_pressDepth = 18;
    object->SetActive(true);

    flat->Clicked();
    flat->Clicked(); // a second press signal while held sinks no further
    EXPECT_EQ(cap->Sprite(), "ui/cap_down");
    EXPECT_EQ(base->Sprite(), "") << "the base keeps its picture";
    EXPECT_EQ(capRect->AnchoredPosition(), glm::vec2(5, 22));
    flat->Released();
    EXPECT_EQ(cap->Sprite(), "ui/cap");
    EXPECT_EQ(capRect->AnchoredPosition(), glm::vec2(5, 40));
    // Pressed again so that the object is hidden with the cap down. Released isn't called this
    // time, so the deactivation itself has to bring y from 22 back to 40.
    flat->Clicked();
    object->SetActive(false);
    EXPECT_EQ(capRect->AnchoredPosition(), glm::vec2(5, 40)) << "hidden mid-press, it comes back up";
}

TEST_F(ControlsTest, FlatLeverReportsTheSliderValue) {
    GameObject* object = world->CreateObject("FlatLever");
    object->SetActive(false);
    auto* slider = object->AddComponent<Slider>();
    auto* lever = object->AddComponent<UILeverOld>();
    object->SetActive(true);
    std::vector<float> values;
    auto sub = UILeverOld::OnSliderValueChanged.Subscribe(
        [&](UILeverOld*, const OnSliderValueChangedEventArgs& e) { values.push_back(e.sliderValue); });
    // Setting the value silently leaves the direct OnValueChange call as the one source of the
    // event. That call passes no value, so the lever has to read 0.75 from the slider.
    slider->SetValueWithoutNotify(0.75f);
    lever->OnValueChange();
    EXPECT_EQ(values, (std::vector<float>{0.75f}));
}

TEST_F(ControlsTest, FlatKnobTurnsByTheSweptAngleAndReportsLeftCounterClockwise) {
    GameObject* knob = world->CreateObject("Knob");
    knob->GetTransform().SetPosition({500, 800, 0}); // a screen-space element: pixels
    knob->GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto* wheel = world->CreateObject("Wheel")->AddComponent<UISteeringWheelOld>();
    wheel->_knob = &knob->GetTransform();
    std::vector<RotationDir> dirs;
    auto sub = UISteeringWheelOld::OnKnobRotated.Subscribe(
        [&](UISteeringWheelOld*, const OnKnobRotatedEventArgs& e) { dirs.push_back(e.rotationDir); });
    // The circle of 100 pixels is centred on the knob's own position, so the argument is the
    // pointer's angle as seen from the knob.
    auto at = [](float degrees) {
        float r = glm::radians(degrees);
        return glm::vec2(500 + 100 * std::cos(r), 800 + 100 * std::sin(r));
    };
    // The press is at angle 0 while the knob stands at 30. Only the sweep since the press counts:
    // six drags of 15 add 90 and end at 120, whereas a knob that pointed at the finger would end
    // at 90.
    Pointer(at(0), true);
    Step();
    wheel->OnKnobPressed();
    EXPECT_TRUE(dirs.empty()) << "a press raises nothing";
    for (float a = 15; a <= 90; a += 15) {
        Pointer(at(a), true);
        Step();
        wheel->OnKnobDragged();
        EXPECT_EQ(dirs.back(), RotationDir::Left);
    }
    EXPECT_NEAR(knob->GetTransform().LocalEulerAngles().z, 120.0f, 0.01f) << "30 + a quarter turn";
}

} // namespace
