/*
 * Drives the UI with simulated pointer input and checks layout, hit testing, event routing and the
 * Button, Slider and Image components. The fixture builds one Canvas, and its Element helper hangs
 * RectTransforms under it; tests then press, move and release at screen positions and read what a
 * Probe, a listener or the component itself recorded. Layout has to be up to date before screen
 * rectangles are read, so tests that change the canvas and read results directly call UpdateLayout
 * first. Expected positions are written out as pixel numbers that follow from anchors, pivots and
 * the canvas scale.
 */
#include "engine/core/Transform.h"
#include "engine/event/MethodRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/InputTestWorld.h"

#include <cmath>

namespace {

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Screen;

// Records every UI pointer event it gets.
struct Probe : engine::Component,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerClickHandler,
               engine::IDragHandler {
    int down = 0, up = 0, click = 0, drag = 0;
    // Overwritten by whichever event came latest, so after a drag it holds that drag's delta and
    // after a tap the data of the release.
    engine::PointerEventData last;
    void OnPointerDown(const engine::PointerEventData& d) override { ++down, last = d; }
    void OnPointerUp(const engine::PointerEventData& d) override { ++up, last = d; }
    void OnPointerClick(const engine::PointerEventData& d) override { ++click, last = d; }
    void OnDrag(const engine::PointerEventData& d) override { ++drag, last = d; }
};

class UITest : public testing_support::InputTestWorld {
protected:
    void SetUp() override {
        InputTestWorld::SetUp();
        canvasObject = world->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // An element under `parent` (the canvas by default), centred at `centre` in reference units
    // from the canvas's bottom-left corner.
    RectTransform* Element(const char* name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr,
                           bool withImage = true) {
        GameObject* go = world->CreateObject(name);
        // The false keeps the local transform instead of preserving the world position.
        go->GetTransform().SetParent(&(parent ? parent : canvasObject)->GetTransform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) {
            rt->SetAnchoredPosition(centre);
        } else {
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetAnchoredPosition(centre);
        }
        rt->SetSizeDelta(size);
        if (withImage) {
            go->AddComponent<Image>();
        }
        return rt;
    }
    template <class T> T* Add(RectTransform* rt) { return rt->GetGameObject().AddComponent<T>(); }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// At 1080x1920 the scale is 1. The badge's pivot is its top-right corner at (1080 - 20, 1920 - 30)
// = (1060, 1890). The panel is 1080 - 40 = 1040 by 960 - 20 = 940 around (540, 480); half scale
// leaves 520 by 470, so it spans 280 to 800 and 245 to 715.
TEST_F(UITest, AnchoredRectsFollowTheScreenSize) {
    // A top-right corner badge, and a bottom-half panel with 20/10 unit margins.
    RectTransform* badge = Element("Badge", {0, 0}, {200, 100});
    badge->SetAnchorMin({1, 1});
    badge->SetAnchorMax({1, 1});
    badge->SetPivot({1, 1});
    badge->SetAnchoredPosition({-20, -30});
    // With stretched anchors the size delta is added to the anchored area, so -40 and -20 leave
    // margins of 20 and 10 on each side.
    RectTransform* panel = Element("Panel", {0, 0}, {-40, -20});
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 0.5f});
    // Half scale through the transform: the panel shrinks about its pivot, and so does its child.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Its offset of 10 units is halved by the panel's scale, so at scale 1 it starts 5 pixels
    // inside the panel's corner, at (285, 250).
    RectTransform* child = Element("Child", {10, 10}, {100, 100}, &panel->GetGameObject());
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    child->SetPivot({0, 0});

    struct Case {
        int w, h;
        float match;
        glm::vec4 badge, panel; // min.x, min.y, max.x, max.y in pixels
        // Compared only when match is 0; the height-matched case leaves it at zero and relies on
        // the checks after it.
        glm::vec2 childPivot;
    };
    const Case cases[] = {
        {1080, 1920, 0, {860, 1790, 1060, 1890}, {280, 245, 800, 715}, {285, 250}},
        {540, 960, 0, {430, 895, 530, 945}, {140, 122.5f, 400, 357.5f}, {142.5f, 125}},
        // A taller phone matched on width: same scale, the panel grows with the height.
        {1080, 2400, 0, {860, 2270, 1060, 2370}, {280, 305, 800, 895}, {285, 310}},
        // Matched on height: 1.25 pixels per unit.
        {1080,
         2400,
         1,
         {1080 - 25 - 250, 2400 - 37.5f - 125, 1080 - 25, 2400 - 37.5f},
         {282.5f, 306.25f, 797.5f, 893.75f},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Screen::SetSize(c.w, c.h);
        canvas->SetMatchWidthOrHeight(c.match);
        // Neither the new screen size nor the new match value is read back from the rectangles
        // until the layout has run again.
        canvas->UpdateLayout();
        auto expectRect = [](const RectTransform* rt, glm::vec4 r) {
            EXPECT_NEAR(rt->ScreenMin().x, r.x, 1e-3f);
            EXPECT_NEAR(rt->ScreenMin().y, r.y, 1e-3f);
            EXPECT_NEAR(rt->ScreenMax().x, r.z, 1e-3f);
            EXPECT_NEAR(rt->ScreenMax().y, r.w, 1e-3f);
        };
        expectRect(badge, c.badge);
        expectRect(panel, c.panel);
        // The world position of an element is its pivot in screen pixels.
        glm::vec3 badgePos = badge->GetTransform().Position();
        // The badge's pivot is (1, 1), so its position equals the maximum corner of its rectangle.
        EXPECT_NEAR(badgePos.x, c.badge.z, 1e-3f);
        EXPECT_NEAR(badgePos.y, c.badge.w, 1e-3f);
        glm::vec3 childPos = child->GetTransform().Position();
        if (c.match == 0) {
            EXPECT_NEAR(childPos.x, c.childPivot.x, 1e-3f);
            EXPECT_NEAR(childPos.y, c.childPivot.y, 1e-3f);
        }
        // The child's pivot is (0, 0), so its position equals the minimum corner; this holds for
        // either match value.
        EXPECT_NEAR(childPos.x, child->ScreenMin().x, 1e-3f);
        EXPECT_NEAR(childPos.y, child->ScreenMin().y, 1e-3f);
        EXPECT_NEAR(child->ScreenSize().x, 100 * 0.5f * canvas->ScaleFactor(), 1e-3f);
    }
}

// A NaN position, a reference resolution of zero and below, and a NaN match all reach one layout
// pass. The scale falls back to 1 and the bad element gets zero size, so its child also ends up
// with finite coordinates.
TEST_F(UITest, BadLayoutValuesCollapseInsteadOfSpreadingNaN) {
    RectTransform* bad = Element("Bad", {std::nanf(""), 5}, {100, 100});
    RectTransform* child = Element("Child", {0, 0}, {10, 10}, &bad->GetGameObject());
    canvas->SetReferenceResolution({0, -5});
    canvas->SetMatchWidthOrHeight(std::nanf(""));
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    for (const RectTransform* rt : {bad, child}) {
        EXPECT_TRUE(std::isfinite(rt->ScreenMin().x) && std::isfinite(rt->ScreenMax().y));
        EXPECT_TRUE(std::isfinite(rt->GetTransform().Position().x));
    }
    EXPECT_EQ(bad->ScreenSize(), glm::vec2(0, 0));
}

// Back covers 300 to 700 and Front 400 to 800 on both axes, so (650, 650) lies in both and (350,
// 350) in Back alone. The event is not passed on to the element underneath.
TEST_F(UITest, ClickGoesToTopmostElementOnly) {
    auto* back = Add<Probe>(Element("Back", {500, 500}, {400, 400}));
    auto* front = Add<Probe>(Element("Front", {600, 600}, {400, 400})); // later sibling: on top
    auto* hidden = Add<Probe>(Element("Hidden", {600, 600}, {100, 100}));
    // Hidden is the latest sibling, so it would be in front if inactive objects were not skipped.
    hidden->GetGameObject().SetActive(false);
    Tap({650, 650});
    EXPECT_EQ(front->click, 1);
    EXPECT_EQ(back->down + back->click + hidden->down, 0);
    Tap({350, 350}); // only the back one there
    EXPECT_EQ(back->click, 1);
    EXPECT_EQ(front->click, 1);

    // A canvas with a higher sorting order covers this one whatever the enable order.
    GameObject* overlayObject = world->CreateObject("Overlay");
    auto* overlayCanvas = overlayObject->AddComponent<Canvas>();
    GameObject* cover = world->CreateObject("Cover");
    cover->GetTransform().SetParent(&overlayObject->GetTransform(), false);
    auto* coverRect = cover->AddComponent<RectTransform>();
    // Larger than the screen, so the cover takes in both tap positions and only the sorting order
    // decides who gets the tap.
    coverRect->SetSizeDelta({2000, 4000});
    cover->AddComponent<Image>();
    auto* coverProbe = cover->AddComponent<Probe>();
    // Overlay was enabled after the first canvas, yet at -1 it sits below it and Front gets the
    // tap; at 1 it sits above and Front's count stays at 2.
    overlayCanvas->SetSortingOrder(-1);
    Tap({650, 650});
    EXPECT_EQ(front->click, 2);
    overlayCanvas->SetSortingOrder(1);
    Tap({650, 650});
    EXPECT_EQ(front->click, 2);
    EXPECT_EQ(coverProbe->click, 1);
}

// The element under the press owns the pointer until the release. B sees nothing of a press that
// began on A, not even the release that happens over it.
TEST_F(UITest, ClickNeedsPressAndReleaseOnTheSameElement) {
    auto* a = Add<Probe>(Element("A", {300, 300}, {200, 200}));
    auto* b = Add<Probe>(Element("B", {700, 300}, {200, 200}));
    PointerDown({300, 300});
    PointerMove({700, 300});
    PointerUp({700, 300});
    EXPECT_EQ(a->down, 1);
    EXPECT_EQ(a->up, 1); // up goes where the press began
    EXPECT_EQ(a->click + b->click + b->down + b->up, 0);

    // Leaving and coming back before the release still clicks.
    PointerDown({300, 300});
    PointerMove({900, 900});
    PointerMove({310, 290});
    PointerUp({310, 290});
    EXPECT_EQ(a->click, 1);
    // pressPosition stays where the pointer went down, while position follows the pointer.
    EXPECT_EQ(a->last.pressPosition, glm::vec2(300, 300));
    EXPECT_EQ(a->last.position, glm::vec2(310, 290));

    // Released over nothing: no click.
    PointerDown({300, 300});
    PointerUp({1000, 1800});
    EXPECT_EQ(a->click, 1);
}

// A drag stays with the pressed element wherever the pointer goes, and is sent only when the
// pointer has moved. HitTest reports the topmost element itself; finding a handler among its
// parents is a separate step.
TEST_F(UITest, DragKeepsGoingOffTheElementAndLabelsBubbleToTheirButton) {
    auto* pad = Add<Probe>(Element("Pad", {300, 300}, {200, 200}));
    PointerDown({300, 300});
    PointerMove({320, 300});
    PointerMove({900, 1500}); // far outside the pad
    Step();                   // held without moving: no drag event
    PointerMove({905, 1500});
    // Three moves give three drags; the Step in between adds none.
    EXPECT_EQ(pad->drag, 3);
    // The delta is measured from the previous pointer position, 905 - 900 = 5, not from the press.
    EXPECT_EQ(pad->last.delta, glm::vec2(5, 0));
    PointerUp({905, 1500});
    EXPECT_EQ(pad->up, 1);

    // A text label inside a button: the label is hit, the button handles it.
    RectTransform* buttonRect = Element("Button", {700, 700}, {300, 120});
    auto* button = Add<Button>(buttonRect);
    RectTransform* label = Element("Label", {0, 0}, {280, 100}, &buttonRect->GetGameObject(), false);
    Add<engine::Text>(label);
    int clicks = 0;
    auto sub = button->AddListener([&] { ++clicks; });
    Tap({700, 700});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(input->UI().HitTest({700, 700}), label);
}

// Handlers may destroy their own object, so the event code must not hold on to the pressed element
// across a callback. The later move and release then have no target.
TEST_F(UITest, ElementsDestroyedDuringAPressAreSafe) {
    struct SelfDestruct : Probe {
        void OnDrag(const engine::PointerEventData& d) override {
            Probe::OnDrag(d);
            // Comes last because the component destroys the object it belongs to, after which its
            // own members are gone.
            engine::World::Current()->DestroyImmediate(&GetGameObject());
        }
    };
    Add<SelfDestruct>(Element("Pad", {300, 300}, {200, 200}));
    RectTransform* other = Element("Other", {700, 700}, {200, 200});
    PointerDown({300, 300});
    PointerMove({310, 300}); // destroys the pressed element inside the drag call
    PointerMove({320, 300});
    PointerUp({300, 300});
    EXPECT_EQ(input->UI().PressedElement(), nullptr);
    // Destroyed after this frame's layout: hit tests skip it until the next layout.
    world->DestroyImmediate(&other->GetGameObject());
    // The layout has not run since the object was destroyed, so this asks whether its leftover
    // results are ignored.
    EXPECT_EQ(input->UI().HitTest({700, 700}), nullptr);
    Tap({700, 700});
}

// The tint shows in DrawColor while Color keeps the value that was set, so releasing the button
// needs no saved colour. A disabled button is drawn with lower alpha and still blocks the press
// from reaching the game behind it.
TEST_F(UITest, ButtonTintsWhilePressedAndIgnoresClicksWhenNotInteractable) {
    RectTransform* rt = Element("Button", {500, 500}, {200, 200});
    auto* button = Add<Button>(rt);
    auto* image = rt->GetGameObject().GetComponent<Image>();
    int clicks = 0;
    auto sub = button->AddListener([&] { ++clicks; });
    PointerDown({500, 500});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_NE(image->DrawColor(), image->Color());
    PointerUp({500, 500});
    EXPECT_EQ(image->DrawColor(), image->Color());
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap({500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(image->DrawColor().a, 1.0f);
    // Still a raycast target: the press stays with the UI.
    PointerDown({500, 500});
    EXPECT_TRUE(input->UIOwnsPress());
    PointerUp({500, 500});
}

// A click needs the button to be interactable from press to release without a break. Being usable
// at both ends is not enough, as the second press shows.
TEST_F(UITest, APressThatBeganWhileTheButtonWasNotInteractableIsNoClickOfIt) {
    RectTransform* rt = Element("Button", {500, 500}, {200, 200});
    auto* button = Add<Button>(rt);
    int clicks = 0;
    auto sub = button->AddListener([&] { ++clicks; });
    button->SetInteractable(false);
    PointerDown({500, 500});
    button->SetInteractable(true); // it becomes usable while the finger is down
    PointerUp({500, 500});
    EXPECT_EQ(clicks, 0) << "the release alone is not a click";
    // Making the button interactable in mid-press does not leave it pressed after the release.
    EXPECT_FALSE(button->IsPressed());

    PointerDown({500, 500});
    button->SetInteractable(false);
    button->SetInteractable(true); // usable again, but not for the whole press
    PointerUp({500, 500});
    EXPECT_EQ(clicks, 0);

    Tap({500, 500});
    EXPECT_EQ(clicks, 1) << "a whole press on the usable button clicks";
}

// The swap changes the Image's own sprite, so it has to be undone on each way out of a press,
// including a release away from the button.
TEST_F(UITest, SpriteSwapShowsThePressedPicture) {
    RectTransform* rt = Element("Button", {500, 500}, {200, 200});
    auto* image = rt->GetGameObject().GetComponent<Image>();
    image->SetSprite("ui/go");
    auto* button = Add<Button>(rt);
    button->SetTransition(engine::ButtonTransition::SpriteSwap);
    button->SetSprites("", "ui/go_down");
    PointerDown({500, 500});
    EXPECT_EQ(image->Sprite(), "ui/go_down");
    PointerMove({900, 1500});
    PointerUp({900, 1500}); // released elsewhere: no click, but the picture comes back
    EXPECT_EQ(image->Sprite(), "ui/go");
    button->SetSprites("ui/go_idle", "ui/go_down");
    Tap({500, 500});
    EXPECT_EQ(image->Sprite(), "ui/go_idle");
    EXPECT_EQ(image->DrawColor(), image->Color()); // no tint in this mode
}

// The value comes from the pointer's x within the slider's rectangle: (340 - 140) / 800 = 0.25,
// which is 25 on a range of 0 to 100. The fill and the handle are placed through their anchors, so
// they follow the value as a fraction of the width.
TEST_F(UITest, SliderFollowsPressAndDragAndNotifies) {
    RectTransform* rt = Element("Slider", {540, 300}, {800, 60}); // x from 140 to 940
    auto* slider = Add<engine::Slider>(rt);
    RectTransform* fill = Element("Fill", {0, 0}, {0, 0}, &rt->GetGameObject(), false);
    RectTransform* handle = Element("Handle", {0, 0}, {40, 80}, &rt->GetGameObject(), false);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    std::vector<float> seen;
    auto sub = slider->OnValueChanged.Subscribe(
        [&](engine::Slider*, const engine::SliderValueChangedArgs& a) { seen.push_back(a.value); });
    slider->SetRange(0, 100);
    PointerDown({340, 300});
    EXPECT_NEAR(slider->Value(), 25.0f, 1e-3f);
    PointerMove({740, 900}); // off the slider vertically: still drags along x
    EXPECT_NEAR(slider->Value(), 75.0f, 1e-3f);
    EXPECT_NEAR(fill->AnchorMax().x, 0.75f, 1e-5f);
    EXPECT_EQ(fill->AnchorMin().x, 0.0f);
    EXPECT_NEAR(handle->AnchorMin().x, 0.75f, 1e-5f);
    // The handle's anchors change at once, but its position is only brought up to date by a
    // layout.
    canvas->UpdateLayout();
    EXPECT_NEAR(handle->GetTransform().Position().x, 140 + 800 * 0.75f, 1e-3f);
    // Past the right end the fraction is held at 1, so the value stops at 100.
    PointerMove({2000, 300});
    EXPECT_EQ(slider->Value(), 100.0f);
    PointerMove({2100, 300}); // no change, no notification
    PointerUp({2100, 300});
    // The notifications are 25, 75 and 100. Neither the move to 2100 nor the release changes the
    // value, so they add none.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 25.0f, 1e-3f);
    EXPECT_EQ(seen[2], 100.0f);

    slider->SetWholeNumbers(true);
    slider->SetRange(0, 4);
    PointerDown({140 + 800 * 0.6f, 300});
    EXPECT_EQ(slider->Value(), 2.0f); // 2.4 rounds to 2
    PointerUp({140 + 800 * 0.6f, 300});
    // A NaN is ignored and the earlier value is kept.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->Value(), 2.0f);
    slider->SetDirection(engine::SliderDirection::RightToLeft);
    // A quarter of the way from the left is three quarters from the right, so the value is 0.75 *
    // 4 = 3 and the fill spans anchors 0.25 to 1.
    Tap({140 + 800 * 0.25f, 300});
    EXPECT_EQ(slider->Value(), 3.0f);
    EXPECT_NEAR(fill->AnchorMin().x, 0.25f, 1e-5f); // fills from the right
    EXPECT_EQ(fill->AnchorMax().x, 1.0f);
}

// Amounts are held to 0 to 1, infinities included, and NaN becomes 0. Plain clamping by comparison
// can let NaN through, which is why it has its own case.
TEST(ImageTest, FillAmountClampsAndFilledRectShrinks) {
    Image image;
    struct Case {
        float in, out;
    };
    for (Case c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{std::nanf(""), 0}, Case{INFINITY, 1},
                   Case{-INFINITY, 0}}) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.FillAmount(), c.out) << c.in;
    }
}

// A quarter of the 400 pixel width is 100 pixels: 300 to 400 from the default origin. Origin 1
// fills from the right, so the visible part starts at 700 - 100 = 600.
TEST_F(UITest, FilledImageShowsItsFraction) {
    RectTransform* rt = Element("Bar", {500, 500}, {400, 100}); // x 300..700
    auto* image = rt->GetGameObject().GetComponent<Image>();
    image->SetType(engine::ImageType::Filled);
    image->SetFillMethod(engine::FillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    canvas->UpdateLayout();
    glm::vec2 min, max;
    image->VisibleScreenRect(min, max);
    EXPECT_EQ(min, glm::vec2(300, 450));
    EXPECT_EQ(max, glm::vec2(400, 550));
    image->SetFillOrigin(1);
    image->VisibleScreenRect(min, max);
    EXPECT_EQ(min.x, 600.0f);
}

// The 64x64 picture is limited by the height of 100, giving 100x100 with 50 pixels free on either
// side. The 400x100 picture is limited by the width of 200, giving 200x50 with 25 free above and
// below.
TEST_F(UITest, APictureThatKeepsItsAspectIsFittedInsideItsRectangleCentred) {
    Image image;
    struct Case {
        bool keep;
        glm::ivec2 picture;
        glm::vec2 min, max; ///< expected, in a 200×100 rectangle from (100, 50)
    };
    for (const Case& c : {Case{true, {64, 64}, {150, 50}, {250, 150}},   // square: narrower
                          Case{true, {400, 100}, {100, 75}, {300, 125}}, // wide: flatter
                          Case{true, {0, 0}, {100, 50}, {300, 150}},     // no size: as it is
                          Case{false, {64, 64}, {100, 50}, {300, 150}}}) {
        image.SetPreserveAspect(c.keep);
        glm::vec2 min(100, 50), max(300, 150);
        // Takes the rectangle through min and max and shrinks it in place. A picture of zero size
        // leaves it unchanged, as there is no aspect to keep.
        image.FitToPicture(min, max, c.picture.x, c.picture.y);
        EXPECT_EQ(min, c.min) << c.picture.x << "x" << c.picture.y << " keep " << c.keep;
        EXPECT_EQ(max, c.max) << c.picture.x << "x" << c.picture.y << " keep " << c.keep;
    }
}

} // namespace
