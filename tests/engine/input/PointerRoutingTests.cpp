/*
 * Drives pointer input frame by frame and counts which objects hear about it, once for colliders
 * in the world and once for UI elements. The fixture plugs a fake raycaster into the input system,
 * so a press travels from a screen point through the UI, then through the cameras, to a list of
 * spheres. Counting components on the targets record the callbacks, and the raycaster records the
 * layer mask of each query, so a test can check both who was reached and which cameras were asked.
 * Targets must be made through the fixture's helper, since an object without a sphere cannot be
 * hit.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRaycaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/InputTestWorld.h"

#include <cmath>
#include <vector>

namespace {

using engine::Camera;
using engine::GameObject;

// Spheres standing in for colliders.
class FakeRaycaster : public engine::PointerRaycaster {
public:
    struct Sphere {
        engine::Ref<GameObject> object;
        float radius;
    };
    // Projects each sphere's centre onto the ray and keeps the nearest one whose distance from the
    // ray is within its radius. The direction must have unit length for t to be a distance. From
    // (0,0,-10) along +Z, a sphere at the origin gives c = (0,0,10), t = 10 and d2 = 100 - 100 =
    // 0, a hit. Spheres behind the origin have a negative t and are skipped.
    GameObject* Raycast(const engine::Ray& ray, float maxDistance, engine::LayerMask mask) override {
        // Recorded before any test, so a query that misses still leaves its mask behind.
        masks.push_back(mask.value);
        GameObject* best = nullptr;
        float bestT = maxDistance;
        for (auto& s : spheres) {
            GameObject* o = s.object.Get();
            // A sphere stays in the list after its object is destroyed, so an empty reference has
            // to be passed over here.
            if (!o || !o->ActiveInHierarchy() || !mask.Contains(o->Layer())) {
                continue;
            }
            glm::vec3 c = o->GetTransform().Position() - ray.origin;
            float t = glm::dot(c, ray.direction);
            float d2 = glm::dot(c, c) - t * t;
            // bestT starts at maxDistance and shrinks with each hit, so one comparison serves both
            // the range limit and the search for the nearest. At equal distance the later sphere
            // wins.
            if (t >= 0 && t <= bestT && d2 <= s.radius * s.radius) {
                best = o;
                bestT = t;
            }
        }
        return best;
    }
    std::vector<Sphere> spheres;
    // One entry per query in the order asked, so its size tells how many cameras were tried since
    // the last clear.
    std::vector<uint32_t> masks;
};

struct PointerLog : engine::Component {
    int press = 0, drag = 0, release = 0;
    bool destroyOnDrag = false;
    void OnPointerPress() override { ++press; }
    void OnPointerDrag() override {
        // Counted before the destruction below, because this component goes away with its object
        // and no member may be touched after that call.
        ++drag;
        if (destroyOnDrag) {
            engine::World::Current()->DestroyImmediate(&GetGameObject());
        }
    }
    void OnPointerRelease() override { ++release; }
};

struct UILog : engine::Component,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerClickHandler {
    int down = 0, up = 0, click = 0;
    void OnPointerDown(const engine::PointerEventData&) override { ++down; }
    void OnPointerUp(const engine::PointerEventData&) override { ++up; }
    void OnPointerClick(const engine::PointerEventData&) override { ++click; }
};

class PointerRoutingTest : public testing_support::InputTestWorld {
protected:
    void SetUp() override {
        InputTestWorld::SetUp();
        input->SetRaycaster(&raycaster);
        camera = world->CreateObject("Main")->AddComponent<Camera>();
        camera->GetGameObject().SetTag("MainCamera");
        camera->GetTransform().SetPosition({0, 0, -10});
    }
    void TearDown() override {
        // The raycaster is a member of the fixture and the input system holds only its address, so
        // it is detached before the base class tears down.
        input->SetRaycaster(nullptr);
        InputTestWorld::TearDown();
    }
    PointerLog* MakeTarget(const char* name, glm::vec3 pos, float radius = 1.0f) {
        GameObject* go = world->CreateObject(name);
        go->GetTransform().SetPosition(pos);
        raycaster.spheres.push_back({go, radius});
        return go->AddComponent<PointerLog>();
    }
    // Converts a target's position to the pixel a test has to press, dropping the depth. Without a
    // camera argument the main camera is used.
    glm::vec2 ScreenOf(const PointerLog* target, const Camera* cam = nullptr) {
        return glm::vec2((cam ? cam : camera)->WorldToScreenPoint(target->GetTransform().Position()));
    }

    FakeRaycaster raycaster;
    Camera* camera = nullptr;
};

TEST_F(PointerRoutingTest, PressDragEveryFrameEvenOffTheColliderThenRelease) {
    PointerLog* box = MakeTarget("Box", {0, 0, 0});
    PointerLog* other = MakeTarget("Other", {3, 0, 0});
    const glm::vec2 on = ScreenOf(box);
    PointerDown(on);
    EXPECT_EQ(box->press, 1);
    EXPECT_EQ(box->drag, 0);
    EXPECT_EQ(input->PressedObject(), &box->GetGameObject());
    PointerMove({5, 5}); // far off the collider
    PointerMove(ScreenOf(other));
    Step(3); // held, not moving: still a drag each frame
    // Two moves and three idle steps make 5 drags; the frame of the press itself added none.
    EXPECT_EQ(box->drag, 5);
    EXPECT_EQ(other->press + other->drag + other->release, 0);
    PointerUp({5, 5});
    EXPECT_EQ(box->release, 1);
    Step(2);
    // Still 5: neither the frame of the release nor the two after it count as a drag.
    EXPECT_EQ(box->drag, 5);

    // A press on empty space reaches nobody.
    PointerDown({5, 5});
    PointerUp({5, 5});
    EXPECT_EQ(box->press + other->press, 1);
}

TEST_F(PointerRoutingTest, DestroyedOrDisabledTargetMidDragIsSafe) {
    PointerLog* box = MakeTarget("Box", {0, 0, 0});
    PointerDown(ScreenOf(box));
    box->destroyOnDrag = true;
    PointerMove({1, 1}); // the drag destroys the object inside the call
    // From here on box points to a destroyed object, so the test asks only the input system and
    // never reads the counters again.
    EXPECT_EQ(input->PressedObject(), nullptr);
    PointerMove({2, 2});
    PointerUp({2, 2});

    PointerLog* second = MakeTarget("Second", {0, 0, 0});
    PointerDown(ScreenOf(second));
    world->Destroy(&second->GetGameObject()); // removed at the end of this frame
    PointerMove({3, 3});
    PointerUp({3, 3});
    // The missing first letter lets the search match both "Error" and "error".
    EXPECT_FALSE(logs.Contains("rror"));
}

TEST_F(PointerRoutingTest, CamerasAreTriedFromHighestDepthWithTheirMasks) {
    PointerLog* near = MakeTarget("Near", {0, 0, 0});
    near->GetGameObject().SetLayer(8);
    auto* overlay = world->CreateObject("Overlay")->AddComponent<Camera>();
    overlay->GetTransform().SetPosition({0, 0, -10});
    overlay->SetDepth(5);
    overlay->SetCullingMask({1u << 8 | 1u << engine::Layers::IGNORE_RAYCAST});
    camera->SetCullingMask({1u << 0});
    // Taken through the main camera, but the overlay stands at the same place, so the same pixel
    // aims both at the target.
    const glm::vec2 p = ScreenOf(near);
    PointerDown(p);
    // The overlay (depth 5) is asked first, without the Ignore Raycast layer, and hits.
    ASSERT_EQ(raycaster.masks.size(), 1u);
    EXPECT_EQ(raycaster.masks[0], 1u << 8);
    EXPECT_EQ(near->press, 1);
    PointerUp(p);

    // When the top camera misses, the next one down is tried.
    overlay->SetCullingMask({0});
    raycaster.masks.clear();
    // Layer 0 is in the main camera's mask, so the fallback has something to hit once the
    // overlay's empty mask has missed.
    near->GetGameObject().SetLayer(0);
    PointerDown(p);
    EXPECT_EQ(raycaster.masks, (std::vector<uint32_t>{0u, 1u}));
    EXPECT_EQ(near->press, 2);
    PointerUp(p);

    // A camera whose viewport does not contain the pointer is not asked.
    overlay->SetViewport({0.9f, 0.9f, 0.1f, 0.1f});
    raycaster.masks.clear();
    PointerDown(p);
    EXPECT_EQ(raycaster.masks.size(), 1u);
}

TEST_F(PointerRoutingTest, UIUnderThePointerHidesThePressFromTheWorld) {
    PointerLog* box = MakeTarget("Box", {0, 0, 0});
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* panel = world->CreateObject("Panel");
    panel->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* image = panel->AddComponent<engine::Image>();
    auto* rt = panel->GetComponent<engine::RectTransform>();
    rt->SetSizeDelta({400, 400}); // centred on the screen, over the box
    const glm::vec2 centre(540, 960);
    // Guards the test itself: unless the box lies exactly under the panel's centre, its silence
    // below would prove nothing about the UI.
    ASSERT_NEAR(glm::distance(ScreenOf(box), centre), 0.0f, 1e-3f);

    PointerMove(centre);
    EXPECT_TRUE(engine::Input::IsPointerOverUI());
    PointerDown(centre);
    EXPECT_TRUE(input->UIOwnsPress());
    PointerMove({0, 0}); // leaving the UI does not hand the press to the world
    PointerUp({0, 0});
    EXPECT_EQ(box->press + box->drag + box->release, 0);
    // No query was made at all, so the world was not even searched while the UI held the press.
    EXPECT_TRUE(raycaster.masks.empty());

    // A graphic that is not a raycast target lets the pointer through.
    image->SetRaycastTarget(false);
    // Brings the pointer back over the panel from the corner, so the answer below depends on the
    // raycast flag and not on the position.
    PointerMove(centre);
    EXPECT_FALSE(engine::Input::IsPointerOverUI());
    PointerDown(centre);
    PointerUp(centre);
    EXPECT_EQ(box->press, 1);
    EXPECT_EQ(box->release, 1);
}

TEST_F(PointerRoutingTest, ATapInsideOneFramePressesAndReleasesAColliderAndClicksAUIElement) {
    PointerLog* box = MakeTarget("Box", {0, 0, 0});
    // Sets the position without running a frame, so that the press and the lift both fall into the
    // single step that follows.
    script->SetPointer(ScreenOf(box));
    script->Tap(0);
    Step();
    EXPECT_EQ(box->press, 1);
    EXPECT_EQ(box->release, 1);
    EXPECT_EQ(box->drag, 0);
    EXPECT_EQ(input->PressedObject(), nullptr) << "the press is over";
    Step();
    EXPECT_EQ(box->press + box->release, 2) << "counted once";

    // Lifted and pressed again between two frames of a held press: that press ends, a new begins.
    PointerDown(ScreenOf(box));
    script->Tap(0);
    Step();
    // The first tap left 1 press and 1 release, and the held press made it 2 and 1. The tap then
    // ends that press and starts another, giving 3 and 2, with the new one still held.
    EXPECT_EQ(box->press, 3);
    EXPECT_EQ(box->release, 2);
    EXPECT_EQ(input->PressedObject(), &box->GetGameObject());
    PointerUp(ScreenOf(box));
    EXPECT_EQ(box->release, 3);

    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* button = world->CreateObject("Button");
    button->GetTransform().SetParent(&canvas->GetTransform(), false);
    button->AddComponent<engine::Image>();
    button->GetComponent<engine::RectTransform>()->SetSizeDelta({300, 300});
    auto* ui = button->AddComponent<UILog>();
    // The 300 by 300 button is centred here, right over the box, so both compete for this tap.
    script->SetPointer({540, 960});
    script->Tap(0);
    Step();
    EXPECT_EQ(ui->down, 1);
    EXPECT_EQ(ui->up, 1);
    EXPECT_EQ(ui->click, 1);
    EXPECT_FALSE(input->UIOwnsPress());
    EXPECT_EQ(box->press, 3) << "the UI took the tap";
}

} // namespace
