/*
 * Runs tweens on UI components over simulated time and checks the values halfway, at the end and
 * on screen. The first fixture needs no layout and covers colour alpha and fill amount. The second
 * lays out one element on a canvas and moves it through the general Transform tweens, which have
 * to act on its anchored position, because the layout computes the screen place from that. A
 * tween's result therefore shows in the screen rectangle after the following layout.
 */
#include "engine/core/Transform.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/WorldText.h"
#include "support/InputTestWorld.h"
#include "support/TestWorld.h"

#include <functional>

using namespace engine;

namespace {

class UITweensTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The runner is what advances the tweens, so it is added before a test starts one.
        world->AddSubsystem<TweenRunner>();
        world->CreateScene("UI");
    }
};

TEST_F(UITweensTest, FadesKeepTheColourAndFillsReachTheirAmount) {
    auto* image = world->CreateObject("Image")->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 0.0f});
    auto* text = world->CreateObject("Text")->AddComponent<Text>();
    auto* label = world->CreateObject("Label")->AddComponent<WorldText>();
    // Linear, because this fade is checked halfway: 0.25 of 0.5 seconds takes alpha from 0 to 0.5.
    // The others are read at their end, where the easing no longer matters.
    UITweens::Fade(*image, 1.0f, 0.5f).SetEase(Ease::Linear);
    UITweens::Fade(*text, 0.0f, 0.5f);
    UITweens::Fade(*label, 0.25f, 0.5f);
    // Runs on the same image at the same time as the fade. Both have to reach their end, so
    // neither may replace the other.
    UITweens::Fill(*image, 0.3f, 0.5f);
    StepSeconds(0.25);
    EXPECT_NEAR(image->Color().a, 0.5f, 0.02f);
    // Brings the total to 0.55 seconds, past the 0.5 second duration, so exact end values can be
    // expected.
    StepSeconds(0.3);
    EXPECT_EQ(image->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)) << "only alpha changes";
    EXPECT_FLOAT_EQ(text->Color().a, 0.0f);
    EXPECT_FLOAT_EQ(label->Color().a, 0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.3f);
}

/// A UI element laid out by the input system's canvas layout every frame (1080×1920 reference units
/// on the 1080×1920 headless screen, so units are pixels): anchored at 40 % of the canvas, where
/// its pivot sits at (432, 768) while its anchored position is (0, 30).
class UIElementTweenTest : public testing_support::InputTestWorld {
protected:
    void SetUp() override {
        InputTestWorld::SetUp();
        world->AddSubsystem<TweenRunner>();
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        GameObject* hand = world->CreateObject("Hand");
        hand->GetTransform().SetParent(&canvas->GetTransform(), false);
        rect = hand->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.4f, 0.4f});
        rect->SetAnchorMax({0.4f, 0.4f});
        rect->SetAnchoredPosition({0, 30});
        rect->SetSizeDelta({120, 120});
        hand->AddComponent<Image>();
        Step(); // laid out once, as a scene's first frame would
    }
    // The centre of the laid-out rectangle, which is also the pivot here. It changes with a
    // layout, not at the moment a tween writes.
    glm::vec2 OnScreen() const { return (rect->ScreenMin() + rect->ScreenMax()) * 0.5f; }
    RectTransform* rect = nullptr;
};

TEST_F(UIElementTweenTest, PositionTweensMoveTheElementOnScreenThroughItsAnchoredPosition) {
    ASSERT_EQ(OnScreen(), glm::vec2(432, 798));
    struct Case {
        const char* name;
        std::function<TweenHandle(Transform&)> start;
        glm::vec2 halfway, end; // the element's pivot on screen
        float localZ;
    };
    // Targets of the local moves are anchored values, counted from (432, 768). An x of 200 ends at
    // 432 + 200 = 632, and a y of -70 at 768 - 70 = 698, with (798 + 698) / 2 = 748 halfway. The
    // last case gives screen pixels directly.
    const Case cases[] = {
        {"MoveLocalX: anchored x",
         [](Transform& t) { return Tweens::MoveLocalX(t, 200, 1); },
         {532, 798},
         {632, 798},
         0},
        {"MoveLocalY: anchored y",
         [](Transform& t) { return Tweens::MoveLocalY(t, -70, 1); },
         {432, 748},
         {432, 698},
         0},
        {"MoveLocal: anchored x and y, local z",
         [](Transform& t) {
             return Tweens::MoveLocal(t, {-100, 130, 4}, 1);
         },
         {382, 848},
         {332, 898},
         4},
        {"Move: a world point (screen pixels)",
         [](Transform& t) {
             return Tweens::Move(t, {632, 398, 0}, 1);
         },
         {532, 598},
         {632, 398},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect->SetAnchoredPosition({0, 30});
        // Clears the local z that the MoveLocal case leaves at 4. The step that follows puts the
        // element back at (432, 798) before the next tween starts.
        rect->GetTransform().SetLocalPosition({0, 0, 0});
        Step();
        c.start(rect->GetTransform()).SetEase(Ease::Linear);
        StepSeconds(0.5);
        Step(); // the layout of the next frame shows where the tween left it
        EXPECT_NEAR(OnScreen().x, c.halfway.x, 2.0f);
        EXPECT_NEAR(OnScreen().y, c.halfway.y, 2.0f);
        // The total passes the one second duration with frames to spare, so the final value has
        // also been laid out and can be compared exactly.
        StepSeconds(0.6);
        EXPECT_EQ(OnScreen(), c.end);
        // The tween has to end in the anchored position itself. For the world move that is (632,
        // 398) - (432, 768) = (200, -370).
        EXPECT_EQ(rect->AnchoredPosition(), c.end - glm::vec2(432, 768));
        EXPECT_EQ(rect->GetTransform().LocalPosition().z, c.localZ);
    }
}

TEST_F(UIElementTweenTest, ReadsBeforeTheNextLayoutAgreeWithIt) {
    Tweens::MoveLocalX(rect->GetTransform(), 200, 0.0f);
    // Updates the runner alone, with no frame and so no layout. The zero duration makes the tween
    // finish in this one call.
    world->GetSubsystem<TweenRunner>()->Update(0.0f);
    // Read between the tween and the layout: the position must already reflect the new anchored x,
    // or code running in that gap would see the old place.
    const glm::vec3 moved = rect->GetTransform().Position();
    Step();
    EXPECT_EQ(rect->GetTransform().Position(), moved) << "the layout puts it where the tween did";
    EXPECT_EQ(OnScreen().x, 632.0f);
}

} // namespace
