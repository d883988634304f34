/*
 * Checks the help a player gets inside a level: the hand that demonstrates a control, the hint
 * card behind the question button, the text shown after a fail, and the size of the hint text.
 * Most tests begin with Open, which builds the world, loads a scene, stores the prompt and the
 * hand in the fixture and taps the start panel. The helpers then turn hand and lever into screen
 * points, so that motion can be measured in pixels. The size test goes without Open and builds one
 * world per screen shape.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/UILever.h"
#include "game/controls/UISteeringWheel.h"
#include "game/flow/FailMemory.h"
#include "game/flow/GameManager.h"
#include "game/ui/ControlPrompt.h"
#include "game/ui/HintRecall.h"
#include "game/ui/HintText.h"
#include "game/ui/LevelFailPanel.h"
#include "game/ui/ObstacleHint.h"
#include "support/GameTestWorld.h"

#include <algorithm>

using namespace engine;
using namespace game;

namespace {

/// A shipped level through its real HUD, started by a tap.
class TeachTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {} // each test opens its own level
    // Takes the scene's index in the build list, which is the level number plus two: 3 opens level
    // 1, 14 opens level 12. The base SetUp has to run here, because the fixture's own override is
    // empty.
    void Open(int scene) {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 11);
        ASSERT_TRUE(world->LoadSceneImmediate(scene)) << world->LastLoadError();
        // At 60 frames per second this is 30 frames, the earliest press StartGateTests expects to
        // be accepted; its press at frame 27 is refused.
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        world->ForEachObject([&](GameObject& o) {
            if (auto* p = o.GetComponent<ControlPrompt>()) {
                prompt = p;
            }
        });
        ASSERT_NE(prompt, nullptr);
        hand = world->ActiveScene()->Find("HUD/WaitHint/Hand")->GetComponent<RectTransform>();
        ASSERT_NE(hand, nullptr);
        Tap({540, 1100});
    }
    // The hand's pivot is taken as the fingertip. It is a fraction of the rectangle on each axis:
    // corners (100, 200) and (200, 400) with pivot (0.25, 1) give (125, 400).
    glm::vec2 Tip() const { return glm::mix(hand->ScreenMin(), hand->ScreenMax(), hand->Pivot()); }
    /// The 3D lever's knob on screen, and the screen direction of its travel.
    void LeverOnScreen(glm::vec2& knob, glm::vec2& along) {
        UILever* lever = nullptr;
        world->ForEachObject([&](GameObject& o) {
            // Inactive levers are passed over, so the one measured is the one the player can see.
            if (auto* l = o.GetComponent<UILever>(); l && o.ActiveInHierarchy()) {
                lever = l;
            }
        });
        ASSERT_NE(lever, nullptr);
        const Camera* camera = lever->_uiCamera.Get();
        ASSERT_NE(camera, nullptr);
        knob = glm::vec2(camera->WorldToScreenPoint(lever->_lever->Position()));
        // Both ends go through the lever's transform and the camera, so its rotation, its scale
        // and the perspective are all in the result.
        const glm::vec2 end = glm::vec2(camera->WorldToScreenPoint(
            lever->GetTransform().TransformPoint({lever->_leverMovementRange, 0, 0})));
        const glm::vec2 start = glm::vec2(camera->WorldToScreenPoint(
            lever->GetTransform().TransformPoint({-lever->_leverMovementRange, 0, 0})));
        // Left unnormalised on purpose: callers need the length as the travel in pixels as well as
        // the direction.
        along = end - start;
    }

    // Both pointers are borrowed from the loaded scene and filled in by Open. A test that reloads
    // the level has to look its objects up again.
    ControlPrompt* prompt = nullptr;
    RectTransform* hand = nullptr;
};

TEST_F(TeachTest, AtTheGateTheHandDragsAlongTheLeversTravelUntilThePlayerDragsIt) {
    Open(6); // level 4: the lever alone, first time the level asks for a drag
    ASSERT_TRUE(StepUntil([&] { return prompt->Shown() != DashboardControl::None; }, 12));
    EXPECT_EQ(prompt->Shown(), DashboardControl::Lever);
    EXPECT_TRUE(prompt->Demonstrating());
    glm::vec2 knob, along;
    LeverOnScreen(knob, along);
    // Also guards the normalize below, which has no meaning for a zero length.
    ASSERT_GT(glm::length(along), 40.0f);
    const glm::vec2 dir = glm::normalize(along);
    float lo = 1e9f, hi = -1e9f, off = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        const glm::vec2 d = Tip() - knob;
        // With a unit direction, the dot product is the distance along the lever's line and the
        // cross product below is the distance from it. For dir (1, 0) and d (30, 4) that is 30
        // along and 4 off.
        lo = std::min(lo, glm::dot(d, dir));
        hi = std::max(hi, glm::dot(d, dir));
        off = std::max(off, std::abs(d.x * dir.y - d.y * dir.x));
    }
    EXPECT_GT(hi - lo, 0.8f * glm::length(along)) << "the fingertip runs the lever's length";
    EXPECT_LT(off, 6.0f) << "and stays on the lever's line";

    // The player drags the knob: the demonstration stops, though the gate still holds the car.
    input->SetPointer(knob);
    input->SetButton(0, true);
    Step();
    for (int frame = 1; frame <= 20; ++frame) {
        // Six pixels a frame, 120 in all. Counting from 1 makes the first step a real movement,
        // after the frame that registered the press on the knob.
        input->SetPointer(knob + dir * (6.0f * frame));
        Step();
    }
    // Checked while the button is still down, so it is the drag itself that ends the demonstration
    // and not the release.
    EXPECT_TRUE(prompt->Performed(DashboardControl::Lever));
    EXPECT_EQ(prompt->Shown(), DashboardControl::None);
    EXPECT_FALSE(hand->GetGameObject().ActiveSelf());
    input->SetButton(0, false);
    Step();
}

TEST_F(TeachTest, OnTheDronesDeckTheHandSwingsRoundTheWheelsRim) {
    Open(14); // level 12: the drone, the level's first turn of the wheel
    ASSERT_TRUE(StepUntil([&] { return prompt->Shown() != DashboardControl::None; }, 12));
    ASSERT_EQ(prompt->Shown(), DashboardControl::Wheel);
    EXPECT_TRUE(prompt->Demonstrating());
    GameObject* wheel = nullptr;
    world->ForEachObject([&](GameObject& o) {
        if (o.GetComponent<UISteeringWheel>() && o.ActiveInHierarchy()) {
            wheel = &o;
        }
    });
    ASSERT_NE(wheel, nullptr);
    const Camera* camera = wheel->GetComponent<UISteeringWheel>()->_uiCamera.Get();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 centre = glm::vec2(camera->WorldToScreenPoint(wheel->GetTransform().Position()));
    float rMin = 1e9f, rMax = 0.0f, aMin = 1e9f, aMax = -1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        const glm::vec2 d = Tip() - centre;
        rMin = std::min(rMin, glm::length(d));
        rMax = std::max(rMax, glm::length(d));
        // The angle runs from -180 to 180 degrees with 90 straight up, and it is not unwrapped.
        // That suits an arc over the top, such as 45 to 135, which spans 90; an arc crossing the
        // left side would read as nearly a full turn.
        const float a = glm::degrees(std::atan2(d.y, d.x));
        aMin = std::min(aMin, a);
        aMax = std::max(aMax, a);
    }
    EXPECT_GT(rMin, 20.0f) << "on the rim, not the hub";
    EXPECT_LT(rMax - rMin, 3.0f) << "an arc round the centre";
    EXPECT_GT(aMax - aMin, 80.0f) << "degrees swept over the top";
}

TEST_F(TeachTest, ATapOnTheLeverWithoutADragShowsTheDragThenLetsGo) {
    Open(5); // level 3: the vehicle is still driving, nothing waits
    StepSeconds(0.3);
    // Rules out an obstacle asking for a control, so the prompt that follows is owed to the tap.
    ASSERT_EQ(ObstacleHint::Wanted(), DashboardControl::None);
    glm::vec2 knob, along;
    LeverOnScreen(knob, along);
    Tap(knob);
    EXPECT_EQ(prompt->Shown(), DashboardControl::Lever) << "the press alone made nothing move";
    EXPECT_TRUE(prompt->Demonstrating());
    EXPECT_FALSE(prompt->Performed(DashboardControl::Lever));
    StepSeconds(3.0);
    // Compared with Lever and not with None, because the vehicle drives on and another control may
    // be asked for by then.
    EXPECT_NE(prompt->Shown(), DashboardControl::Lever) << "the lesson ends by itself";
}

TEST_F(TeachTest, TheQuestionButtonStopsTheLevelClockShowsTheHintAndATapGoesOn) {
    Open(3); // level 1
    auto* recall = world->ActiveScene()->Find("HUD/HintRecall")->GetComponent<HintRecall>();
    ASSERT_NE(recall, nullptr);
    GameObject* button = world->ActiveScene()->Find("HUD/HintRecall/HintButton");
    ASSERT_TRUE(button->ActiveInHierarchy()) << "shown while the level is played";
    auto* startHint =
        world->ActiveScene()->Find("HUD/StartPanel/HintPanel/HintText")->GetComponent<HintText>();
    EXPECT_EQ(startHint->_title, "Lower the bridge") << "the level's own hint";

    StepSeconds(0.5);
    auto* rect = button->GetComponent<RectTransform>();
    Tap((rect->ScreenMin() + rect->ScreenMax()) * 0.5f);
    ASSERT_TRUE(recall->IsOpen());
    EXPECT_EQ(world->Time().timeScale, 0.0);
    const double clock = world->Time().time;
    StepSeconds(1.0);
    // Exact equality is fine here: at a time scale of zero the frames still run but add nothing to
    // the clock.
    EXPECT_EQ(world->Time().time, clock) << "the level clock stands still";
    EXPECT_EQ(
        world->ActiveScene()->Find("HUD/HintRecall/Card/HintText/Title")->GetComponent<Text>()->GetText(),
        "Lower the bridge");
    EXPECT_EQ(
        world->ActiveScene()->Find("HUD/HintRecall/Card/HintText/Line")->GetComponent<Text>()->GetText(),
        startHint->_line);

    // The pause button over the card: only the pause panel shows, and resuming leaves the card (and
    // the held sound) as they were until the card itself is closed; Escape closes the top one.
    auto* pause = world->ActiveScene()->Find("HUD/Pause/PauseButton")->GetComponent<RectTransform>();
    Tap((pause->ScreenMin() + pause->ScreenMax()) * 0.5f);
    GameObject* cardText = world->ActiveScene()->Find("HUD/HintRecall/Card/HintText");
    StepSeconds(0.3);
    // The card stays open underneath; its text is hidden by scale, which is why the scale is read
    // and not the active flag.
    EXPECT_EQ(cardText->GetTransform().LocalScale().x, 0.0f)
        << "the card's hint is hidden under the pause panel";
    PressKey(KeyCode::Escape);
    StepSeconds(0.3);
    ASSERT_TRUE(recall->IsOpen());
    EXPECT_GT(cardText->GetTransform().LocalScale().x, 0.9f) << "back once the pause panel is gone";
    EXPECT_TRUE(AudioSystem::Current()->Paused()) << "the card still holds the sound";
    EXPECT_EQ(world->Time().timeScale, 0.0);

    Tap({540, 400});
    EXPECT_FALSE(recall->IsOpen());
    EXPECT_FALSE(world->ActiveScene()->Find("HUD/HintRecall/Card")->ActiveSelf());
    EXPECT_EQ(world->Time().timeScale, 1.0);
    EXPECT_FALSE(AudioSystem::Current()->Paused());
    StepSeconds(0.5);
    // Half a second at normal speed, with 0.4 as the bound to leave room for frame rounding. The
    // reading taken when the card opened still serves as the base, since the clock stood still
    // until the card closed.
    EXPECT_GT(world->Time().time, clock + 0.4) << "and runs again";
}

TEST_F(TeachTest, TheTryAfterAFailOpensOnWhatWentWrongAndItsTipThenTheLevelsOwnHintAgain) {
    // Has to come before Open, or a fail remembered from an earlier test could replace the level's
    // own hint that is read below as the reference.
    FailMemory::Forget();
    Open(3); // level 1
    // Finds the object anew on each call, so the same lambda reads whichever scene is active,
    // before and after a reload.
    const auto text = [&](const char* path) {
        return world->ActiveScene()->Find(path)->GetComponent<Text>()->GetText();
    };
    const std::string title = text("HUD/StartPanel/HintPanel/HintText/Title");
    const std::string line = text("HUD/StartPanel/HintPanel/HintText/Line");
    LevelFailPanel* panel = nullptr;
    world->ForEachObject([&](GameObject& o) {
        if (auto* p = o.GetComponent<LevelFailPanel>()) {
            panel = p;
        }
    });
    ASSERT_NE(panel, nullptr);
    const LevelFailReason reason =
        LevelFailReason::Of(LevelFailCause::RoadLost, world->ActiveScene()->Find("Bridge"));
    // The expected texts are copied into strings before the fail, because the panel belongs to the
    // scene that the reload replaces.
    const std::string failLine = panel->LineFor(reason);
    const std::string tip = panel->TipFor(reason);
    ASSERT_FALSE(tip.empty()) << "level 1's bridge has a tip";
    GameManager::Instance()->LevelFail(reason);
    StepSeconds(1.5); // the fade, then the reload
    EXPECT_EQ(text("HUD/StartPanel/HintPanel/HintText/Title"), failLine);
    EXPECT_EQ(text("HUD/StartPanel/HintPanel/HintText/Line"), tip);
    // The fail text goes into the displayed Title only; the _title field keeps the level's hint.
    EXPECT_EQ(
        world->ActiveScene()->Find("HUD/StartPanel/HintPanel/HintText")->GetComponent<HintText>()->_title,
        title)
        << "the \"?\" card keeps the level's own hint";

    // Once read, the next start is the level's own again.
    ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    Step();
    // The remembered fail lasts for one start, so this second load shows the texts read at the
    // beginning.
    EXPECT_EQ(text("HUD/StartPanel/HintPanel/HintText/Title"), title);
    EXPECT_EQ(text("HUD/StartPanel/HintPanel/HintText/Line"), line);
}

TEST_F(TeachTest, TheHintsTextIsAtLeastSixteenPixelsOnEveryScreenShape) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{540, 960}, Shape{720, 1600}, Shape{960, 540}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        // Set before the world is built, so the level is loaded at this size.
        Screen::SetSize(shape.w, shape.h);
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        ASSERT_TRUE(world->LoadSceneImmediate(20)) << world->LastLoadError(); // level 18, on snow
        Step();
        for (const char* path :
             {"HUD/StartPanel/HintPanel/HintText/Title", "HUD/StartPanel/HintPanel/HintText/Line",
              "HUD/HintRecall/Card/HintText/Title", "HUD/HintRecall/Card/HintText/Line",
              "HUD/HintRecall/Card/TapToGoOn"}) {
            GameObject* o = world->ActiveScene()->Find(path);
            ASSERT_NE(o, nullptr) << path;
            const float scale = o->GetComponentInParent<Canvas>()->ScaleFactor();
            // Font size is in canvas units, and the scale factor turns it into screen pixels: 40
            // units at 0.5 give 20 and pass, 30 give 15 and fail.
            EXPECT_GE(o->GetComponent<Text>()->FontSize() * scale, 16.0f) << path;
        }
        GameTestWorld::TearDown();
        // The screen size is set through static calls and outlives the world, so it is put back
        // for whatever runs next.
        Screen::Reset();
    }
}

} // namespace
