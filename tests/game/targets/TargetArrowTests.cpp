/*
 * Checks the arrow that points at targets outside the view and the beacons that mark targets in
 * the world. One fixture builds a small scene by hand: its tests move or switch off the target,
 * step the world and read back the arrow's state, or give TargetArrow::Place a screen layout and a
 * projected point directly. The other loads a shipped level and taps it into play, then follows
 * the beacons on its zones and on the next obstacle. The screen size is static state shared
 * between tests, so it is reset after each arrow test.
 */
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/targets/NextObstacleBeacon.h"
#include "game/targets/TargetArrow.h"
#include "game/targets/TargetBeacon.h"
#include "game/ui/ObstacleHint.h"
#include "support/GameTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

/// A camera at the origin looking along +Z, a canvas with the arrow, and one beacon at `Target`.
class TargetArrowTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Arrow");
        GameObject* cam = world->CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();

        GameObject* canvasObject = world->CreateObject("HUD");
        canvasObject->AddComponent<Canvas>()->SetFitInside(true); // as the HUD
        canvasObject->AddComponent<RectTransform>();
        GameObject* holder = world->CreateObject("TargetArrows");
        holder->GetTransform().SetParent(&canvasObject->GetTransform(), false);
        // Kept inactive while it is put together and switched on once _arrow is set, so the
        // component is not active without its picture.
        holder->SetActive(false);
        auto* full = holder->AddComponent<RectTransform>();
        // Anchors at opposite corners with no extra size stretch the holder over the whole canvas.
        full->SetAnchorMin({0, 0});
        full->SetAnchorMax({1, 1});
        full->SetSizeDelta({0, 0});
        GameObject* arrowObject = world->CreateObject("Arrow");
        arrowObject->GetTransform().SetParent(&holder->GetTransform(), false);
        arrowRect = arrowObject->AddComponent<RectTransform>();
        // Both anchors sit in the bottom left corner, so the arrow keeps its fixed size of 150 and
        // is placed from the same corner that screen positions count from.
        arrowRect->SetAnchorMin({0, 0});
        arrowRect->SetAnchorMax({0, 0});
        arrowRect->SetSizeDelta({150, 150});
        arrowObject->AddComponent<Image>();
        arrow = holder->AddComponent<TargetArrow>();
        arrow->_arrow = arrowRect;
        holder->SetActive(true);

        target = world->CreateObject("Target");
        // The beacon is an object of its own and only refers to the target, so a test can switch
        // the target off while its beacon stays on.
        GameObject* beaconObject = world->CreateObject("Beacon");
        beacon = beaconObject->AddComponent<TargetBeacon>();
        beacon->_target = target;
    }
    // A size set by a test would otherwise still hold in the next one.
    void TearDown() override {
        Screen::Reset();
        GameTestWorld::TearDown();
    }

    // Filled by SetUp and not owned here: the objects belong to the world.
    RectTransform* arrowRect = nullptr;
    TargetArrow* arrow = nullptr;
    GameObject* target = nullptr;
    TargetBeacon* beacon = nullptr;
};

// One target position and the arrow expected for it. When shown is false, the angle and edge
// values are fillers that the test skips.
struct ArrowCase {
    const char* name;
    glm::vec3 target;
    bool shown;
    float angle;  // degrees counter-clockwise from screen right, when shown
    int edgeAxis; // the axis the arrow sits against (0: left/right, 1: bottom/top), when shown
    bool lowEdge; // against the left or bottom edge
};

TEST_F(TargetArrowTest, PointsAtATargetOffScreenFromTheEdgeAndHidesWhenItIsInView) {
    // The camera sits at the origin, so the positions read as right, up and ahead of it. A target
    // straight behind gives no side to turn to, and the arrow then points down from the bottom
    // edge.
    const ArrowCase cases[] = {
        {"ahead, in view", {0, 0, 20}, false, 0, 0, false},
        {"left", {-80, 0, 10}, true, 180, 0, true},
        {"right", {80, 0, 10}, true, 0, 0, false},
        {"straight behind", {0, 0, -20}, true, -90, 1, true},
        {"behind, to the right", {30, 0, -20}, true, 0, 0, false}, // turn right to face it
        {"high above", {0, 200, 10}, true, 90, 1, false},
    };
    // The same answers must hold in portrait and in landscape, though the field of view differs in
    // shape.
    for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        Screen::SetSize(screen.x, screen.y);
        for (const ArrowCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << screen.x << "x" << screen.y);
            target->GetTransform().SetPosition(c.target);
            Step(2);
            ASSERT_EQ(arrow->Shown(), c.shown);
            EXPECT_EQ(arrowRect->GetGameObject().ActiveSelf(), c.shown);
            if (!c.shown) {
                continue;
            }
            EXPECT_EQ(arrow->Pointed(), beacon);
            // The angle as a direction, so that 180 and -180 are the same.
            const float a = glm::radians(arrow->AngleDegrees()), e = glm::radians(c.angle);
            // Sine and cosine are both needed: the cosine cannot tell 90 from -90, and near 0
            // degrees its tolerance of 0.03 would let about 14 degrees pass, where the sine allows
            // under 2.
            EXPECT_NEAR(std::cos(a), std::cos(e), 0.03f) << arrow->AngleDegrees();
            EXPECT_NEAR(std::sin(a), std::sin(e), 0.03f) << arrow->AngleDegrees();
            const glm::vec2 at = arrow->ScreenPosition();
            // The far edge is the screen's size along that axis and the near one is 0. On a screen
            // 1080 wide, an arrow at the left must stay below 216 and one at the right above 864.
            const float edge = c.lowEdge ? 0.0f : static_cast<float>(screen[c.edgeAxis]);
            EXPECT_LT(std::abs(at[c.edgeAxis] - edge), 0.2f * static_cast<float>(screen[c.edgeAxis]))
                << "against its edge: " << at.x << ", " << at.y;
            EXPECT_GT(at.x, 0.0f);
            EXPECT_GT(at.y, 0.0f);
            EXPECT_LT(at.x, static_cast<float>(screen.x));
            EXPECT_LT(at.y, static_cast<float>(screen.y));
            // Turned the same way on screen: the picture points along +X.
            const glm::vec3 right = arrowRect->GetTransform().Right();
            EXPECT_NEAR(std::atan2(right.y, right.x), std::atan2(std::sin(a), std::cos(a)), 1e-3f);
        }
    }
}

// The first half works through the live scene, the second calls the placement with hand-made
// layouts, where exact pixels can be checked.
TEST_F(TargetArrowTest, HidesWithNoTargetAndKeepsAboveTheDashboard) {
    target->GetTransform().SetPosition({80, 0, 10});
    Step(2);
    ASSERT_TRUE(arrow->Shown());
    target->SetActive(false);
    Step(2);
    EXPECT_FALSE(arrow->Shown()) << "a beacon whose target is switched off is no target";
    EXPECT_FALSE(arrowRect->GetGameObject().ActiveSelf());
    target->SetActive(true);

    // The dashboard's rectangle is kept clear; beside it (landscape) the arrow may go lower.
    TargetArrow::Frame frame;
    frame.size = {1080, 1920};
    frame.margin = 50;
    // Left, bottom, right and top in pixels: the full width in portrait, and in landscape a block
    // from 660 to 1260 with room on both sides.
    frame.dashboard = {0, 0, 1080, 576};
    glm::vec2 at;
    float angle = 0;
    // The point is given in screen pixels with its depth ahead of the camera. This one lies
    // straight below the screen's middle, so the arrow points down and rests at the dashboard's
    // top plus the margin, 576 + 50 = 626.
    ASSERT_TRUE(TargetArrow::Place({540, -400, 10}, frame, at, angle));
    EXPECT_FLOAT_EQ(at.y, 626.0f);
    EXPECT_NEAR(angle, -90.0f, 1e-3f);
    ASSERT_TRUE(TargetArrow::Place({540, 300, 10}, frame, at, angle)) << "in view, but under the dashboard";
    frame.size = {1920, 1080};
    frame.dashboard = {660, 0, 1260, 324};
    // The point is 400 pixels past the right edge, where the dashboard ends at 1260, so the arrow
    // need not be lifted above 324.
    ASSERT_TRUE(TargetArrow::Place({1920 + 400, 100, 10}, frame, at, angle));
    EXPECT_LT(at.y, 324.0f) << "at the right edge, beside the dashboard";
    EXPECT_FALSE(TargetArrow::Place({1700, 100, 10}, frame, at, angle)) << "in view beside the dashboard";
    // A coordinate that is not a number gives no arrow instead of a meaningless position.
    EXPECT_FALSE(TargetArrow::Place({NAN, 0, 10}, frame, at, angle));
}

/// A shipped crane level, started by a tap.
class CraneLevelBeaconTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 11);
        ASSERT_TRUE(world->LoadSceneImmediate(8)) << world->LastLoadError(); // Level6, Building Site
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        input->SetPointer({540, 1100});
        // Press and release each get a frame of their own; set back without a step between, the
        // button would already be up when the next frame read it.
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    }
    // Inactive children are searched too, so a beacon that the level switched off is still found
    // and can be checked as such. Null means no such zone or no beacon under it.
    TargetBeacon* BeaconOf(const char* name) {
        GameObject* zone = world->ActiveScene()->Find(name);
        return zone ? zone->GetComponentInChildren<TargetBeacon>(true) : nullptr;
    }
};

TEST_F(CraneLevelBeaconTest, TheDropOffZoneShowsAnUnlitBeaconAndTheNextObstacleIsMarked) {
    TargetBeacon* drop = BeaconOf("DropOff");
    ASSERT_NE(drop, nullptr) << "the drop-off zone prefab carries its beacon";
    Step(2);
    EXPECT_TRUE(drop->Shown());
    const glm::vec3 zone = world->ActiveScene()->Find("DropOff")->GetTransform().Position();
    EXPECT_NEAR(glm::distance(drop->Position(), zone), 0.0f, 1e-4f);
    // The three parts must be set before the loop below follows them.
    ASSERT_TRUE(drop->_ring && drop->_column && drop->_chevron);
    for (const Transform* part : {drop->_ring.Get(), drop->_column.Get(), drop->_chevron.Get()}) {
        EXPECT_TRUE(part->GetGameObject().ActiveInHierarchy()) << part->GetGameObject().Name();
        const auto* renderer = part->GetGameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetSharedMaterial(0), nullptr);
        EXPECT_EQ(renderer->GetSharedMaterial(0)->Shader(), "UnlitTransparent") << "reads in the dark";
    }
    // The set-back zone under the pick-up is no target: its beacon is switched off by the level.
    TargetBeacon* setBack = BeaconOf("SetBack");
    ASSERT_NE(setBack, nullptr);
    EXPECT_FALSE(setBack->GetGameObject().ActiveInHierarchy());

    // The ring pulses.
    const float before = drop->_ring->LocalScale().x;
    // Compares two moments of the pulse, so the wait must not be a whole number of its periods, or
    // the scale would match again.
    StepSeconds(0.5);
    EXPECT_NE(drop->_ring->LocalScale().x, before);

    // The next obstacle is the pick-up, where the vehicle will wait for the button.
    NextObstacleBeacon* next = nullptr;
    world->ForEachObject([&](GameObject& o) {
        if (auto* n = o.GetComponent<NextObstacleBeacon>()) {
            next = n;
        }
    });
    ASSERT_NE(next, nullptr) << "the level's managers carry the obstacle beacon";
    ASSERT_NE(next->Marked(), nullptr);
    EXPECT_EQ(next->Marked()->Name(), "PickUp");
    // Steps until the game asks for a dashboard control, for at most 600 frames; the assertion
    // after the loop tells a real stop from running out of frames.
    for (int frame = 0; frame < 600 && ObstacleHint::Wanted() == DashboardControl::None; ++frame) {
        Step();
    }
    ASSERT_NE(ObstacleHint::Wanted(), DashboardControl::None) << "the vehicle waits at the pick-up";
    EXPECT_EQ(next->Marked()->Name(), "PickUp");
    // The obstacle marker and its beacon are components of the same object.
    EXPECT_TRUE(next->GetGameObject().GetComponent<TargetBeacon>()->Shown());
}

} // namespace
