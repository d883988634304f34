#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// The shipped first level switched to the flat dashboard and started by a tap, so that the flat
/// controls are worked through the canvas exactly as a player's finger would.
class Dashboard2DTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 4);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        Step();
        UIManager::Instance()->_typeOfUI = UIType::TwoDimensional;
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        Tap({540, 1100});
        Step(2);
        dashboard = world->ActiveScene()->Find("HUD/Dashboard2D");
        ASSERT_NE(dashboard, nullptr);
        ASSERT_TRUE(dashboard->ActiveInHierarchy()) << "the start tap shows the flat dashboard";
    }
    RectTransform* Rect(const char* path) {
        GameObject* o = world->ActiveScene()->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<RectTransform>() : nullptr;
    }
    static glm::vec2 Centre(const RectTransform* r) { return (r->ScreenMin() + r->ScreenMax()) * 0.5f; }

    GameObject* dashboard = nullptr;
};

TEST_F(Dashboard2DTest, PushButtonClicksOnceSinksItsCapWhileHeldAndLowersTheBridge) {
    RectTransform* button = Rect("HUD/Dashboard2D/PushButton2D");
    RectTransform* cap = Rect("HUD/Dashboard2D/PushButton2D/Cap");
    ASSERT_TRUE(button && cap);
    int clicks = 0;
    auto sub =
        UIPushButtonOld::OnPushButtonClicked.Subscribe([&](UIPushButtonOld*, const EventArgs&) { ++clicks; });
    // Taken before the press, as the resting height that both later checks compare with.
    const glm::vec2 capUp = cap->ScreenMin();

    input->SetPointer(Centre(button));
    input->SetButton(0, true);
    Step(2);
    EXPECT_LT(cap->ScreenMin().y, capUp.y - 1.0f) << "the cap sinks while the finger is down";
    EXPECT_EQ(clicks, 0) << "a click is a press and a release";
    input->SetButton(0, false);
    Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(cap->ScreenMin().y, capUp.y) << "and rises again on release";

    // The press reached the level: the bridge that held the way is lowered.
    BridgeStateManager* bridge = nullptr;
    // The bridge is found by its component instead of a path. With several in the scene, the last
    // one visited is kept.
    world->ForEachObject([&](GameObject& o) {
        if (auto* b = o.GetComponent<BridgeStateManager>()) {
            bridge = b;
        }
    });
    ASSERT_NE(bridge, nullptr);
    // States are compared by address, because the manager points at one of its own state members.
    EXPECT_EQ(bridge->CurrentState(), &bridge->OpenedState) << "the flat button toggles the bridge";
}

TEST_F(Dashboard2DTest, LeverFollowsTheDragAcrossItsTrackAndMovesItsKnob) {
    RectTransform* track = Rect("HUD/Dashboard2D/Lever2D");
    RectTransform* knob = Rect("HUD/Dashboard2D/Lever2D/Handle");
    ASSERT_TRUE(track && knob);
    std::vector<float> values;
    auto sub = UILeverOld::OnSliderValueChanged.Subscribe(
        [&](UILeverOld*, const OnSliderValueChangedEventArgs& e) { values.push_back(e.sliderValue); });
    const float y = Centre(track).y;
    const float left = track->ScreenMin().x;
    const float width = track->ScreenSize().x;

    // The press at the middle is expected to report nothing: the first value heard is about 0.6,
    // from the first drag.
    input->SetPointer({left + width * 0.5f, y});
    input->SetButton(0, true);
    Step();
    for (float t : {0.6f, 0.8f, 1.3f}) { // the last one past the right end
        input->SetPointer({left + width * t, y});
        Step();
    }
    input->SetButton(0, false);
    Step();
    ASSERT_FALSE(values.empty()) << "the slider's change reaches the lever's event";
    EXPECT_NEAR(values.back(), 1.0f, 1e-4f) << "clamped at the right end";
    EXPECT_NEAR(values.front(), 0.6f, 0.02f);
    EXPECT_NEAR(Centre(knob).x, track->ScreenMax().x, 1.0f) << "the knob sits at the value";
    // A thumb-sized knob: at least 9 mm on a 1080-wide screen of 400 dpi.
    EXPECT_GE(knob->ScreenSize().x, 9.0f / 25.4f * 400.0f * 0.99f);
}

TEST_F(Dashboard2DTest, KnobReportsTheTurnsDirectionAsItIsDraggedAround) {
    RectTransform* knob = Rect("HUD/Dashboard2D/Knob2D");
    ASSERT_NE(knob, nullptr);
    std::vector<RotationDir> dirs;
    auto sub = UISteeringWheelOld::OnKnobRotated.Subscribe(
        [&](UISteeringWheelOld*, const OnKnobRotatedEventArgs& e) { dirs.push_back(e.rotationDir); });
    const glm::vec2 c = Centre(knob);
    const float r = knob->ScreenSize().x * 0.3f;

    input->SetPointer(c + glm::vec2(r, 0));
    input->SetButton(0, true);
    Step();
    input->SetPointer(c + glm::vec2(r * 0.7f, r * 0.7f)); // anticlockwise (y is up)
    Step();
    input->SetPointer(c + glm::vec2(r * 0.7f, -r * 0.7f)); // back past the start: clockwise
    Step();
    input->SetButton(0, false);
    Step();
    ASSERT_EQ(dirs.size(), 2u) << "one report per drag frame";
    EXPECT_EQ(dirs[0], RotationDir::Left);
    EXPECT_EQ(dirs[1], RotationDir::Right);
    // Let go, the knob turns back to rest, reporting nothing on the way.
    Step(30);
    EXPECT_EQ(dirs.size(), 2u);
    EXPECT_GT(std::abs(glm::dot(knob->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0))), 0.9999f);
}

} // namespace
