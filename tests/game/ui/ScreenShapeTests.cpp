#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/UILever.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UISteeringWheel.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <fmt/format.h>
#include <vector>

using namespace engine;

namespace {

/// The shipped first level on phones of every shape and on a landscape window.
class ScreenShapeTest : public testing_support::GameTestWorld {
protected:
    void TearDown() override {
        Screen::Reset();
        GameTestWorld::TearDown();
    }
    void Open(int w, int h, game::UIType ui) {
        Screen::SetSize(w, h);
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 4);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        game::UIManager::Instance()->_typeOfUI = ui;
    }
    void Tap(glm::vec2 at) {
        input->SetPointer(at);
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    }
    template <class Control> Transform* ControlOf() {
        Transform* found = nullptr;
        world->ForEachObject([&](GameObject& o) {
            if (o.GetComponent<Control>()) {
                found = &o.GetTransform();
            }
        });
        return found;
    }
    /// Every visible text of the HUD that says something, with its screen rectangle.
    std::vector<const RectTransform*> VisibleTexts() {
        std::vector<const RectTransform*> out;
        world->ForEachObject([&](GameObject& o) {
            auto* text = o.GetComponent<Text>();
            if (text && o.ActiveInHierarchy() && !text->GetText().empty() && text->Color().a > 0.0f) {
                out.push_back(o.GetComponent<RectTransform>());
            }
        });
        return out;
    }
    void ExpectNoOverlapOnScreen(int w, int h) {
        auto texts = VisibleTexts();
        ASSERT_FALSE(texts.empty());
        for (size_t i = 0; i < texts.size(); ++i) {
            const RectTransform* a = texts[i];
            EXPECT_GE(a->ScreenMin().x, -0.5f) << a->GetGameObject().Name();
            EXPECT_GE(a->ScreenMin().y, -0.5f) << a->GetGameObject().Name();
            EXPECT_LE(a->ScreenMax().x, w + 0.5f) << a->GetGameObject().Name();
            EXPECT_LE(a->ScreenMax().y, h + 0.5f) << a->GetGameObject().Name();
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const RectTransform* b = texts[j];
                const bool apart =
                    a->ScreenMax().x <= b->ScreenMin().x || b->ScreenMax().x <= a->ScreenMin().x ||
                    a->ScreenMax().y <= b->ScreenMin().y || b->ScreenMax().y <= a->ScreenMin().y;
                EXPECT_TRUE(apart) << a->GetGameObject().Name() << " overlaps " << b->GetGameObject().Name();
            }
        }
    }
};

struct Shape {
    int w, h;
};
const Shape SHAPES[] = {{540, 960}, {720, 1600}, {1080, 2520}, {960, 540}, {1920, 1080}};

TEST_F(ScreenShapeTest, TheDashboardSpansTheWidthAtTheBottomAndEveryControlIsOnScreen) {
    for (Shape s : SHAPES) {
        SCOPED_TRACE(fmt::format("{}x{}", s.w, s.h));
        Open(s.w, s.h, game::UIType::ThreeDimensional);
        Tap({s.w * 0.5f, s.h * 0.55f});
        Transform* button = ControlOf<game::UIPushButton>();
        Transform* lever = ControlOf<game::UILever>();
        Transform* wheel = ControlOf<game::UISteeringWheel>();
        ASSERT_TRUE(button && lever && wheel);
        const Camera* camera = button->Parent()->GetGameObject().GetComponentInChildren<Camera>();
        ASSERT_NE(camera, nullptr);
        const glm::vec4 px = camera->PixelRect();
        EXPECT_FLOAT_EQ(px.x, 0.0f);
        EXPECT_FLOAT_EQ(px.y, 0.0f) << "on the bottom edge";
        EXPECT_FLOAT_EQ(px.z, static_cast<float>(s.w)) << "the full width";
        EXPECT_LE(px.w, s.h * 0.3f + 0.5f) << "leaving the road in sight";
        for (Transform* control : {button, lever, wheel}) {
            // The control's centre and a hand's breadth to either side are on screen.
            const float x = camera->WorldToScreenPoint(control->Position()).x;
            EXPECT_GT(x, px.w * 0.25f) << control->GetGameObject().Name();
            EXPECT_LT(x, s.w - px.w * 0.25f) << control->GetGameObject().Name();
        }
    }
}

TEST_F(ScreenShapeTest, TheFlatDashboardKeepsItsShapeAndTheHudTextNeverOverlaps) {
    for (Shape s : SHAPES) {
        SCOPED_TRACE(fmt::format("{}x{}", s.w, s.h));
        Open(s.w, s.h, game::UIType::TwoDimensional);
        ExpectNoOverlapOnScreen(s.w, s.h); // the start screen
        Tap({s.w * 0.5f, s.h * 0.55f});
        Step();
        ExpectNoOverlapOnScreen(s.w, s.h); // during play
        auto* dash = world->ActiveScene()->Find("HUD/Dashboard2D")->GetComponent<RectTransform>();
        ASSERT_TRUE(dash->GetGameObject().ActiveInHierarchy());
        const glm::vec2 size = dash->ScreenSize();
        EXPECT_NEAR(size.x / size.y, 1080.0f / 538.0f, 0.01f) << "not stretched";
        EXPECT_NEAR(dash->ScreenMin().y, 0.0f, 0.5f);
        EXPECT_LE(size.x, s.w + 0.5f);
        EXPECT_LE(size.y, s.h * 0.3f);
    }
}

} // namespace
