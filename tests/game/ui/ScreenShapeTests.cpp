// The shipped HUD laid out on phones of every shape and on landscape windows: every screen of a
// level (start, driving, fail, complete, pause, the vehicle shop) is reached through the real
// prefab and the real buttons, then its layout is read back (no pixels) and checked: what is drawn
// is on screen, readable, and nothing a player taps or reads lies on top of anything else. The
// checks walk whatever the canvases hold, so an element added later is checked with the rest.

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/gl/GlFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/controls/UILever.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UISteeringWheel.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/HintHand.h"
#include "game/ui/LevelFailPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

namespace {

struct Shape {
    int w, h;
};
// Three portrait shapes, from 9:16 through 9:20 to 9:21, and two landscape ones of 16:9 that
// differ in size alone.
const Shape SHAPES[] = {{540, 960}, {720, 1600}, {1080, 2520}, {960, 540}, {1920, 1080}};

/// A screen rectangle (pixels, y up) of something the player sees or taps.
struct Box {
    std::string name;
    glm::vec2 min, max;
    bool interactive = false;
    const GameObject* object = nullptr; // the UI element, null for a 3D control
    /// A picture laid over the screen (the demonstrating hand): it may point at a button but must
    /// cover no text.
    bool cover = false;
};

std::string PathOf(const GameObject& o) {
    std::string path = o.Name();
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

std::string Describe(const Box& b) {
    return fmt::format("{} [{:.0f},{:.0f} .. {:.0f},{:.0f}]", b.name, b.min.x, b.min.y, b.max.x, b.max.y);
}

bool Overlap(const Box& a, const Box& b) {
    // A shared edge is not an overlap; half a pixel of rounding is allowed.
    const float e = 0.5f;
    return a.min.x + e < b.max.x && b.min.x + e < a.max.x && a.min.y + e < b.max.y && b.min.y + e < a.max.y;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& o) {
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        if (&t->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

/// The renderer's line height over its font size.
constexpr float LINE_SPACING = 1.15f;

/// A full-screen image hides what is drawn under it only when less than a fifth of that shows
/// through: under the complete panel's lighter dim the HUD's total still reads, so it counts.
constexpr float HIDING_ALPHA = 0.8f;

/// The texts of every failure authored in the shipped content: the fail panel's cause lines and
/// default tips from the HUD prefab, and each level scene's own tips.
std::vector<std::string> AuthoredTips() {
    std::vector<std::string> tips;
    const std::filesystem::path scenes = std::filesystem::path(CLEARWAY_ASSETS_DIR) / "scenes";
    for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded()) {
            ADD_FAILURE() << entry.path() << " does not parse";
            continue;
        }
        // Tips sit on a component anywhere in the scene's tree of objects.
        auto walk = [&](const nlohmann::json& node, auto& self) -> void {
            if (node.is_object()) {
                if (node.value("type", "") == "LevelFailTips" && node.contains("_tips")) {
                    for (const auto& tip : node["_tips"]) {
                        tips.push_back(tip.value("text", ""));
                    }
                }
                for (const auto& [key, value] : node.items()) {
                    self(value, self);
                }
            } else if (node.is_array()) {
                for (const auto& value : node) {
                    self(value, self);
                }
            }
        };
        walk(scene, walk);
    }
    return tips;
}

class ScreenShapeTest : public testing_support::GameTestWorld {
protected:
    static void SetUpTestSuite() {
        std::string error;
        fontRead = font.Load(GlFont::DEFAULT_PATH, error);
        if (!fontRead) {
            fmt::print("the UI font is not on this machine, labels are not measured: {}\n", error);
        }
    }
    static inline FontMetrics font;
    static inline bool fontRead = false;

    void TearDown() override {
        Screen::Reset();
        GameTestWorld::TearDown();
    }
    void Open(Shape s, game::UIType ui, int scene = 3) {
        shape = s;
        Screen::SetSize(s.w, s.h);
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 22);
        ASSERT_TRUE(world->LoadSceneImmediate(scene)) << world->LastLoadError();
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        game::UIManager::Instance()->_typeOfUI = ui;
        Settle();
    }
    /// Long enough for the panels' fades and slides to end.
    void Settle() { Step(90); }
    /// Taps the middle of a HUD element where it was laid out on this screen.
    void TapElement(const char* path) {
        GameObject* o = world->ActiveScene()->Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* rt = o->GetComponent<RectTransform>();
        ASSERT_TRUE(rt && o->ActiveInHierarchy()) << path << " is not on screen";
        Tap((rt->ScreenMin() + rt->ScreenMax()) * 0.5f);
        Settle();
    }
    void StartDriving() {
        // Between the start panel's buttons: the tap area takes it.
        Tap({shape.w * 0.5f, shape.h * 0.45f});
        Settle();
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/Pause/PauseButton")->ActiveInHierarchy());
    }

    /// What the canvases draw, in draw order, as boxes: every visible text, every visible element
    /// that takes taps and every demonstrating hand (over the whole of its slide). Elements drawn
    /// under a full-screen, near-opaque image (a modal backing, the fail panel's fade) are left out:
    /// the player neither sees them clearly nor can tap them. A full-screen tap catcher is no button of
    /// its own and takes no part either.
    std::vector<Box> UiBoxes(bool& modal) {
        std::vector<Box> boxes;
        modal = false;
        const glm::vec2 screen(static_cast<float>(shape.w), static_cast<float>(shape.h));
        for (Canvas* canvas : Canvas::AllCanvases()) {
            if (!canvas->IsActiveAndEnabled()) {
                continue;
            }
            canvas->UpdateLayout();
            for (const Ref<RectTransform>& handle : canvas->Elements()) {
                const RectTransform* rt = handle.Get();
                if (!rt || !rt->GetGameObject().ActiveInHierarchy()) {
                    continue;
                }
                const GameObject& o = rt->GetGameObject();
                const Graphic* g = rt->GetGraphic();
                if (!g || !g->IsActiveAndEnabled() || g->DrawColor().a < 0.02f) {
                    continue;
                }
                const auto* text = dynamic_cast<const Text*>(g);
                if (text && text->GetText().empty()) {
                    continue;
                }
                const bool takesTaps =
                    g->RaycastTarget() &&
                    (o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<EventTrigger>());
                const bool fullScreen = rt->ScreenMin().x <= 0.5f && rt->ScreenMin().y <= 0.5f &&
                                        rt->ScreenMax().x >= screen.x - 0.5f &&
                                        rt->ScreenMax().y >= screen.y - 0.5f;
                if (fullScreen) {
                    if (g->DrawColor().a >= HIDING_ALPHA) {
                        boxes.clear();
                        modal = true;
                    }
                    continue;
                }
                if (text && !takesTaps) {
                    boxes.push_back({PathOf(o), rt->ScreenMin(), rt->ScreenMax(), false, &o});
                    DrawnExtent(*text, *rt, boxes.back());
                } else if (takesTaps) {
                    boxes.push_back({PathOf(o), rt->ScreenMin(), rt->ScreenMax(), true, &o});
                } else if (const auto* hand = o.GetComponent<game::HintHand>()) {
                    Box b{PathOf(o), rt->ScreenMin(), rt->ScreenMax(), false, &o, true};
                    const float perUnit = rt->ScreenSize().x / std::max(rt->RectSize().x, 1e-3f);
                    const float now = rt->AnchoredPosition().x;
                    const float from = std::min(hand->StartX(), hand->_targetPositionOnX) - now;
                    const float to = std::max(hand->StartX(), hand->_targetPositionOnX) - now;
                    b.min.x += from * perUnit;
                    b.max.x += to * perUnit;
                    boxes.push_back(b);
                }
            }
        }
        return boxes;
    }

    /// A text takes the room its letters take, placed in its box as the renderer places them: a
    /// short label centred in a wide strip leaves the strip's ends free. (Without the font, the box.)
    void DrawnExtent(const Text& text, const RectTransform& rt, Box& b) {
        if (!fontRead) {
            return;
        }
        const float pixels = TextPixels(text, rt);
        const glm::vec2 size = rt.ScreenSize();
        font.WrapLines(text.GetText(), pixels, size.x, lines);
        float widest = 0.0f;
        for (std::string_view line : lines) {
            widest = std::max(widest, font.MeasureLine(line, pixels));
        }
        const float block = pixels * LINE_SPACING * static_cast<float>(lines.size());
        const int a = static_cast<int>(text.Alignment());
        const float ax = (a % 3) * 0.5f;        // left, centre, right
        const float ay = 1.0f - (a / 3) * 0.5f; // upper, middle, lower
        const float left = b.min.x + (size.x - widest) * ax;
        const float top = ay >= 1.0f   ? b.max.y
                          : ay <= 0.0f ? b.min.y + block
                                       : (b.min.y + b.max.y + block) * 0.5f;
        b.min = {left, top - block};
        b.max = {left + widest, top};
    }
    static float TextPixels(const Text& text, const RectTransform& rt) {
        return static_cast<float>(text.FontSize()) * (rt.ScreenSize().y / std::max(rt.RectSize().y, 1e-3f));
    }

    /// The 3D dashboard's controls as the dashboard camera shows them: their colliders' screen
    /// bounds, which is where a press reaches them.
    std::vector<Box> DashboardBoxes() {
        std::vector<Box> boxes;
        world->ForEachObject([&](GameObject& o) {
            if (!o.ActiveInHierarchy() ||
                !(o.GetComponent<game::UIPushButton>() || o.GetComponent<game::UILever>() ||
                  o.GetComponent<game::UISteeringWheel>())) {
                return;
            }
            const auto* box = o.GetComponent<BoxCollider>();
            const Transform* parent = o.GetTransform().Parent();
            const Camera* camera =
                parent ? parent->GetGameObject().GetComponentInChildren<Camera>() : nullptr;
            if (!box || !camera || !camera->IsActiveAndEnabled()) {
                return;
            }
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                     (corner & 4) ? 0.5f : -0.5f);
                const glm::vec3 world = o.GetTransform().TransformPoint(box->Center() + sign * box->Size());
                const glm::vec2 p(camera->WorldToScreenPoint(world));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            boxes.push_back({PathOf(o), lo, hi, true, nullptr});
        });
        return boxes;
    }

    /// Every visible text and button inside the screen, text at least 16 px on a 540 px short side
    /// (and as much more as the short side is longer), labels inside their boxes, and no two of them
    /// on top of each other (a text by the room its letters take), a text inside its own button
    /// excepted.
    void ExpectReadableAndApart(const char* screenName) {
        SCOPED_TRACE(fmt::format("{}x{} {}", shape.w, shape.h, screenName));
        bool modal = false;
        std::vector<Box> boxes = UiBoxes(modal);
        if (!modal) {
            for (Box& b : DashboardBoxes()) {
                boxes.push_back(std::move(b));
            }
        }
        ASSERT_FALSE(boxes.empty());
        const float minText = 16.0f * static_cast<float>(std::min(shape.w, shape.h)) / 540.0f;
        for (const Box& b : boxes) {
            EXPECT_TRUE(b.min.x >= -0.5f && b.min.y >= -0.5f && b.max.x <= shape.w + 0.5f &&
                        b.max.y <= shape.h + 0.5f)
                << Describe(b) << " leaves the " << shape.w << "x" << shape.h << " screen";
            EXPECT_TRUE(b.max.x - b.min.x >= 1.0f && b.max.y - b.min.y >= 1.0f)
                << Describe(b) << " is squashed flat";
            if (!b.object) {
                continue;
            }
            if (const auto* text = b.object->GetComponent<Text>()) {
                const auto* rt = b.object->GetComponent<RectTransform>();
                const float pixels = TextPixels(*text, *rt);
                EXPECT_GE(pixels + 0.01f, minText)
                    << Describe(b) << " \"" << text->GetText() << "\" is " << pixels << " px high";
                // A line is at least as tall as its letters: a box shorter than the font cuts them.
                EXPECT_GE(rt->ScreenSize().y + 0.5f, pixels)
                    << Describe(b) << " is shorter than its " << pixels << " px text";
                if (fontRead) {
                    // Broken into lines as the renderer breaks them, the text stays inside its box.
                    font.WrapLines(text->GetText(), pixels, rt->ScreenSize().x, lines);
                    float widest = 0.0f;
                    for (std::string_view line : lines) {
                        widest = std::max(widest, font.MeasureLine(line, pixels));
                    }
                    EXPECT_LE(widest, rt->ScreenSize().x + 0.5f)
                        << Describe(b) << " \"" << text->GetText() << "\" is " << widest << " px wide";
                    const float tall = pixels * LINE_SPACING * static_cast<float>(lines.size());
                    EXPECT_LE(tall, rt->ScreenSize().y + 0.5f * pixels)
                        << Describe(b) << " \"" << text->GetText() << "\" takes " << lines.size()
                        << " lines, " << tall << " px";
                }
            }
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                if (!Overlap(a, b)) {
                    continue;
                }
                if ((a.cover || b.cover) && (a.cover ? b : a).interactive) {
                    continue; // a hand points at what to tap
                }
                if (a.object && b.object &&
                    ((a.interactive && IsAncestor(*a.object, *b.object)) ||
                     (b.interactive && IsAncestor(*b.object, *a.object)))) {
                    continue; // a label on its own button
                }
                ADD_FAILURE() << Describe(a) << " overlaps " << Describe(b);
            }
        }
    }

    /// The flat or 3D dashboard and the world's view while driving: the dashboard lies on the bottom
    /// edge with no world showing under it, upright it spans the width, sideways it leaves the
    /// view of the road to the main camera, and the vehicle is in that view, clear of the dashboard.
    void ExpectDashboardLeavesTheRoadInSight(game::UIType ui) {
        SCOPED_TRACE(fmt::format("{}x{} driving, {} dashboard", shape.w, shape.h,
                                 ui == game::UIType::TwoDimensional ? "flat" : "3D"));
        const bool landscape = shape.w > shape.h;
        glm::vec2 dashMin, dashMax;
        if (ui == game::UIType::TwoDimensional) {
            auto* dash = world->ActiveScene()->Find("HUD/Dashboard2D")->GetComponent<RectTransform>();
            ASSERT_TRUE(dash->GetGameObject().ActiveInHierarchy());
            dashMin = dash->ScreenMin();
            dashMax = dash->ScreenMax();
            const glm::vec2 size = dash->ScreenSize();
            EXPECT_NEAR(size.x / size.y, 1080.0f / 538.0f, 0.01f) << "not stretched";
        } else {
            const Camera* camera = world->ActiveScene()->Find("Dashboard3D/Camera")->GetComponent<Camera>();
            ASSERT_TRUE(camera && camera->IsActiveAndEnabled());
            const glm::vec4 px = camera->PixelRect();
            dashMin = {px.x, px.y};
            dashMax = {px.x + px.z, px.y + px.w};
            // The panel fills the dashboard's view: no strip of the world below or beside it.
            const Transform& panel = world->ActiveScene()->Find("Dashboard3D/Panel")->GetTransform();
            const glm::vec2 panelLow(camera->WorldToScreenPoint(panel.TransformPoint({-6.0f, -2.1f, 0.0f})));
            EXPECT_LE(panelLow.x, px.x + 0.5f);
            EXPECT_LE(panelLow.y, px.y + 0.5f) << "world shows below the dashboard's panel";
        }
        EXPECT_NEAR(dashMin.y, 0.0f, 0.5f) << "on the bottom edge";
        EXPECT_LE(dashMax.x, shape.w + 0.5f);
        if (landscape) {
            EXPECT_NEAR(dashMax.x, static_cast<float>(shape.w), 0.5f) << "docked on the right";
            EXPECT_LE(dashMax.x - dashMin.x, shape.w * 0.45f);
        } else {
            EXPECT_LE(dashMax.y, shape.h * 0.3f + 0.5f) << "leaving the road in sight";
            if (ui == game::UIType::ThreeDimensional) {
                EXPECT_NEAR(dashMax.x - dashMin.x, static_cast<float>(shape.w), 0.5f) << "the full width";
            }
        }
        const Camera* main = Camera::Main();
        ASSERT_NE(main, nullptr);
        const glm::vec4 view = main->PixelRect();
        if (landscape) {
            EXPECT_LE(view.x + view.z, dashMin.x + 0.5f) << "the world's view reaches under the dashboard";
        }
        auto* vehicle = world->ActiveScene()->Find("Ambulance");
        ASSERT_NE(vehicle, nullptr);
        const glm::vec3 p = main->WorldToScreenPoint(vehicle->GetTransform().Position());
        EXPECT_GT(p.z, 0.0f) << "in front of the camera";
        EXPECT_TRUE(p.x > view.x && p.x < view.x + view.z && p.y > view.y && p.y < view.y + view.w)
            << "the vehicle at " << p.x << "," << p.y << " is outside the world's view";
        EXPECT_FALSE(p.x > dashMin.x && p.x < dashMax.x && p.y > dashMin.y && p.y < dashMax.y)
            << "the vehicle at " << p.x << "," << p.y << " is under the dashboard";
    }

    /// The fail panel holds every cause the HUD can name under the widest tip any level authors,
    /// and every tip under the widest cause (widest as the font draws them on this shape).
    void ExpectEveryFailureToFit() {
        const auto* panel = world->ActiveScene()->Find("HUD/FailPanel")->GetComponent<game::LevelFailPanel>();
        ASSERT_NE(panel, nullptr);
        Text* reason = panel->_reasonText.Get();
        Text* tip = panel->_tipText.Get();
        ASSERT_TRUE(reason && tip);
        std::vector<std::string> causes{panel->_otherwiseLine};
        for (const game::FailLine& line : panel->_reasonLines) {
            causes.push_back(line.text);
        }
        std::vector<std::string> tips = AuthoredTips();
        ASSERT_GE(tips.size(), 20u) << "every level authors its tips";
        for (const game::FailLine& line : panel->_defaultTips) {
            tips.push_back(line.text);
        }
        auto widest = [&](const std::vector<std::string>& texts, const Text& text) {
            const auto* rt = text.GetGameObject().GetComponent<RectTransform>();
            const float pixels = TextPixels(text, *rt);
            auto width = [&](const std::string& t) {
                return fontRead ? font.MeasureLine(t, pixels) : t.size();
            };
            return *std::max_element(
                texts.begin(), texts.end(),
                [&](const std::string& a, const std::string& b) { return width(a) < width(b); });
        };
        const std::string widestCause = widest(causes, *reason);
        const std::string widestTip = widest(tips, *tip);
        auto expectFits = [&](const std::string& cause, const std::string& advice) {
            SCOPED_TRACE(fmt::format("\"{}\" over \"{}\"", cause, advice));
            reason->SetText(cause);
            tip->SetText(advice);
            ExpectReadableAndApart("fail");
        };
        for (const std::string& cause : causes) {
            expectFits(cause, widestTip);
        }
        for (const std::string& advice : tips) {
            expectFits(widestCause, advice);
        }
    }

    Shape shape{1080, 1920};
    std::vector<std::string_view> lines;
};

TEST_F(ScreenShapeTest, EveryScreenOfALevelIsReadableAndNothingOverlapsOnEveryShape) {
    for (Shape s : SHAPES) {
        Open(s, game::UIType::ThreeDimensional);
        ExpectReadableAndApart("start");
        TapElement("HUD/StartPanel/HintPanel/MenuButton");
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/VehicleMenu")->ActiveInHierarchy());
        ExpectReadableAndApart("shop");
        TapElement("HUD/VehicleMenu/BackButton");
        ASSERT_FALSE(world->ActiveScene()->Find("HUD/VehicleMenu")->ActiveInHierarchy());
        StartDriving();
        ExpectReadableAndApart("driving");
        ExpectDashboardLeavesTheRoadInSight(game::UIType::ThreeDimensional);
        TapElement("HUD/Pause/PauseButton");
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/Pause/Panel")->ActiveInHierarchy());
        ExpectReadableAndApart("pause");
        TapElement("HUD/Pause/Panel/ResumeButton");
        ASSERT_FALSE(world->ActiveScene()->Find("HUD/Pause/Panel")->ActiveInHierarchy());
        game::GameManager::Instance()->LevelComplete();
        Settle();
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/CompletePanel/Panel")->ActiveInHierarchy());
        ExpectReadableAndApart("complete");

        Open(s, game::UIType::TwoDimensional);
        StartDriving();
        ExpectReadableAndApart("driving, flat dashboard");
        ExpectDashboardLeavesTheRoadInSight(game::UIType::TwoDimensional);
        game::GameManager::Instance()->LevelFail();
        // The panel fades to black over a second and the level reloads under it: look while the
        // words are up, before the reload.
        Step(50);
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/FailPanel/Reason")->GetComponent<Text>()->DrawColor().a >
                    0.9f);
        ExpectReadableAndApart("fail");
        ExpectEveryFailureToFit();

        // A level that brings a canvas of its own: the rotating road's countdown under the total.
        Open(s, game::UIType::ThreeDimensional, 7);
        StartDriving();
        ExpectReadableAndApart("driving, with the rotating road's countdown");
    }
}

TEST_F(ScreenShapeTest, TheSecondRoundsLabelAndTheEndingFitEveryShape) {
    for (Shape s : SHAPES) {
        prefs->SetInt("LastPlayedSceneIndex", 3);
        prefs->SetInt("InGameLevelCount", 21);
        Open(s, game::UIType::ThreeDimensional);
        ASSERT_TRUE(world->ActiveScene()->Find("HUD/StartPanel/Round")->ActiveInHierarchy());
        ExpectReadableAndApart("start, second round");

        ASSERT_TRUE(world->LoadSceneImmediate(world->MenuSceneIndex("ending"))) << world->LastLoadError();
        StepSeconds(2.5); // every line has come up
        ASSERT_TRUE(world->ActiveScene()->Find("Canvas/ContinueButton")->ActiveInHierarchy());
        ExpectReadableAndApart("ending");
    }
}

TEST_F(ScreenShapeTest, TheTotalGrowsAwayFromItsCoinAndStaysClearOfTheCornerButtons) {
    if (!fontRead) {
        GTEST_SKIP() << "the UI font is not on this machine";
    }
    for (Shape s : SHAPES) {
        SCOPED_TRACE(fmt::format("{}x{}", s.w, s.h));
        Open(s, game::UIType::ThreeDimensional);
        GameObject* label = world->ActiveScene()->Find("HUD/ScoreLabel");
        auto* text = label->GetComponent<Text>();
        const auto* box = label->GetComponent<RectTransform>();
        const auto* coin =
            world->ActiveScene()->Find("HUD/ScoreLabel/CoinIcon")->GetComponent<RectTransform>();
        // The start screen's settings button and, while driving, the pause button share the top
        // edge: the digits end before them.
        auto expectClear = [&](const char* cornerPath) {
            const auto* corner = world->ActiveScene()->Find(cornerPath)->GetComponent<RectTransform>();
            ASSERT_TRUE(corner->GetGameObject().ActiveInHierarchy()) << cornerPath;
            for (const char* total : {"0", "110", "9999", "99999"}) {
                text->SetText(total);
                for (Canvas* canvas : Canvas::AllCanvases()) {
                    canvas->UpdateLayout();
                }
                ASSERT_EQ(text->Alignment(), TextAnchor::MiddleLeft) << "the number starts at a fixed place";
                const float pixels = text->FontSize() * (box->ScreenSize().y / box->RectSize().y);
                const float right = box->ScreenMin().x + font.MeasureLine(total, pixels);
                EXPECT_GE(box->ScreenMin().x, coin->ScreenMax().x)
                    << total << ": the digits start right of the coin";
                EXPECT_LE(right, box->ScreenMax().x + 0.5f) << total << " outgrows its box";
                EXPECT_LE(right, corner->ScreenMin().x) << total << " runs into " << cornerPath;
            }
        };
        expectClear("HUD/StartPanel/HintPanel/SettingsButton");
        StartDriving();
        expectClear("HUD/Pause/PauseButton");
    }
}

TEST_F(ScreenShapeTest, TheRecordedPhoneScreenKeepsItsButtonsWhereTheReplaysTap) {
    // Replays store pointer pixels at 1080x1920 (and one at 540x960): the buttons they tap stay put.
    struct Tapped {
        const char* path;
        glm::vec2 at;
    };
    const Tapped taps[] = {{"HUD/StartPanel/HintPanel/SettingsButton", {896, 1829}},
                           {"HUD/StartPanel/HintPanel/MenuButton", {151, 1790}},
                           {"HUD/Pause/PauseButton", {972, 1829}},
                           {"HUD/Pause/Panel/ResumeButton", {540, 1118}},
                           {"HUD/Pause/Panel/QuitButton", {540, 542}},
                           {"HUD/Pause/Panel/QuitConfirm/YesButton", {367, 840}},
                           {"HUD/CompletePanel/Panel/NextButton", {540, 653}},
                           {"HUD/VehicleMenu/BackButton", {540, 106}}};
    for (Shape s : {Shape{1080, 1920}, Shape{540, 960}}) {
        SCOPED_TRACE(fmt::format("{}x{}", s.w, s.h));
        Open(s, game::UIType::ThreeDimensional);
        const float k = s.w / 1080.0f;
        for (const Tapped& t : taps) {
            GameObject* o = world->ActiveScene()->Find(t.path);
            ASSERT_NE(o, nullptr) << t.path;
            const bool wasActive = o->ActiveSelf();
            for (Transform* p = &o->GetTransform(); p; p = p->Parent()) {
                p->GetGameObject().SetActive(true); // laid out even while its panel is closed
            }
            for (Canvas* canvas : Canvas::AllCanvases()) {
                canvas->UpdateLayout();
            }
            EXPECT_TRUE(o->GetComponent<RectTransform>()->ContainsScreenPoint(t.at * k)) << t.path;
            o->SetActive(wasActive);
        }
    }
}

} // namespace
