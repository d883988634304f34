// The window's moments: focus loss pauses (audio included), restoring resumes, closing asks to quit,
// Escape is left to the game, F1 toggles the overlay.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/render/gl/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Opens an SdlPresentation on a hidden window and drives it with synthetic SDL events. Pushing an
// event only queues it; its effect shows after PumpEvents, so tests push, pump, then check.
class SdlPresentationTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // GTEST_SKIP returns from SetUp before anything is created, and the test body is then not
        // run. GoogleTest still calls TearDown, which therefore has to cope with a world that was
        // not set up.
        if (!display || !*display) {
            GTEST_SKIP()
                << "no DISPLAY is set: the presentation needs an X server (./scripts/test starts Xvfb)";
        }
        TestWorld::SetUp();
        audio = &world->AddSubsystem<AudioSystem>();
        world->AddSubsystem<Application>();
        presentation = &world->AddSubsystem<SdlPresentation>(*world);
        PresentationSettings settings;
        settings.platform.width = 96;
        settings.platform.height = 160;
        settings.platform.hidden = true;
        // No sound device is opened; the tests only look at the AudioSystem's own focus flag.
        settings.audio = false;
        // Runs after the defaults and before Open, so a derived fixture can override any setting
        // while it still counts.
        Adjust(settings);
        std::string error;
        ASSERT_TRUE(presentation->Open(settings, error)) << error;
        // Without this, focus or size events from opening the window would be handled during a
        // test's first pump and could upset its checks.
        presentation->PumpEvents(); // whatever the window system said on opening
    }
    void TearDown() override {
        TestWorld::TearDown();
        // Screen's state is static and outlives the world, so it is reset to keep one test's
        // window from showing in the next.
        Screen::Reset();
    }
    virtual void Adjust(PresentationSettings&) {}
    static void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // Queues a whole key stroke: the same event is pushed as down and then as up, so one pump sees
    // both.
    static void PushKey(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    AudioSystem* audio = nullptr;
    SdlPresentation* presentation = nullptr;
};

TEST_F(SdlPresentationTest, FocusAndMinimisePauseAndResumeWithAudio) {
    ASSERT_FALSE(presentation->Paused());
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    presentation->PumpEvents();
    EXPECT_TRUE(presentation->Paused());
    EXPECT_TRUE(audio->FocusLost());
    EXPECT_FALSE(Application::HasFocus()) << "the game hears of it, to show its pause panel";
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    presentation->PumpEvents();
    EXPECT_FALSE(presentation->Paused());
    EXPECT_FALSE(audio->FocusLost());
    EXPECT_TRUE(Application::HasFocus());

    // Minimising goes through its own pair of events, with no focus event sent here, and must hold
    // and release the sound all the same.
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    presentation->PumpEvents();
    EXPECT_TRUE(audio->FocusLost());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    presentation->PumpEvents();
    EXPECT_FALSE(audio->FocusLost());
    EXPECT_FALSE(presentation->QuitRequested());
}

TEST_F(SdlPresentationTest, EscapeIsTheGamesKeyAndF1TogglesTheOverlay) {
    PushKey(SDL_SCANCODE_F1);
    presentation->PumpEvents();
    EXPECT_TRUE(presentation->OverlayVisible());
    // The pump only switches the overlay on; a frame has to be drawn before the draw-call count
    // can show it.
    Step(1);
    EXPECT_GT(presentation->Stats().drawCalls, 0) << "the overlay's text is drawn";
    PushKey(SDL_SCANCODE_F1);
    presentation->PumpEvents();
    EXPECT_FALSE(presentation->OverlayVisible());
    EXPECT_FALSE(presentation->QuitRequested());

    PushKey(SDL_SCANCODE_ESCAPE);
    presentation->PumpEvents();
    EXPECT_FALSE(presentation->QuitRequested()) << "Escape opens the game's pause panel instead";
}

/// The window of a scripted run (a replay, a run with a frame limit).
class ScriptedSdlPresentationTest : public SdlPresentationTest {
protected:
    // With reportFocus off, losing focus no longer reaches the game, so a run cannot be changed by
    // someone clicking another window.
    void Adjust(PresentationSettings& settings) override { settings.reportFocus = false; }
};

TEST_F(ScriptedSdlPresentationTest, FocusLossHoldsTheSoundButNeverPausesTheGame) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    presentation->PumpEvents();
    EXPECT_TRUE(audio->FocusLost()) << "the sound is still held";
    EXPECT_TRUE(Application::HasFocus()) << "but the game is not paused";
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    presentation->PumpEvents();
}

TEST_F(SdlPresentationTest, CloseAsksToQuit) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    presentation->PumpEvents();
    EXPECT_TRUE(presentation->QuitRequested());
}

} // namespace

namespace {

// Reuses the parent's members and TearDown but replaces its SetUp: an InputSystem is added in
// place of the AudioSystem and Application, so `audio` stays null here and Adjust is not called.
class SdlInputSourceTest : public SdlPresentationTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP()
                << "no DISPLAY is set: the presentation needs an X server (./scripts/test starts Xvfb)";
        }
        // Calls TestWorld directly, skipping SdlPresentationTest::SetUp, which would add its own
        // subsystems and open a presentation first.
        testing_support::TestWorld::SetUp();
        input = &world->AddSubsystem<InputSystem>();
        presentation = &world->AddSubsystem<SdlPresentation>(*world);
        PresentationSettings settings;
        settings.platform.width = 100;
        settings.platform.height = 200;
        settings.platform.hidden = true;
        settings.audio = false;
        std::string error;
        ASSERT_TRUE(presentation->Open(settings, error)) << error;
        presentation->PumpEvents();
        world->CreateScene("Input");
    }
    // Pumps before stepping, so events queued since the last frame are seen by the very step that
    // follows.
    void Frame() {
        presentation->PumpEvents();
        Step(1);
    }
    InputSystem* input = nullptr;
};

TEST_F(SdlInputSourceTest, MouseKeysAndFingersReachTheInputSystem) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    Frame();
    // The sizes are read back and not assumed, so the expectations hold at any pixel density.
    glm::vec2 size = presentation->Platform().DrawableSize();
    glm::vec2 window = presentation->Platform().WindowSize();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    // The pointer sits in the middle of its window unit: unit 10 becomes 10.5, scaled to pixels.
    // On a 100×200 window with equal drawable size that gives x = 10.5 and y = 200 - 20.5 = 179.5.
    EXPECT_NEAR(input->PointerPosition().x, 10.5f * size.x / window.x, 0.01f);
    EXPECT_NEAR(input->PointerPosition().y, size.y - 20.5f * size.y / window.y, 0.01f);
    EXPECT_TRUE(input->GetKeyDown(KeyCode::A));

    // The button is released first, because a finger acts as the pointer only while no mouse
    // button is held.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));

    // A finger with no mouse button held is the pointer, pressed while it touches.
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 9;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    Frame();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    // A quarter of the way down from the top is three quarters of the way up.
    EXPECT_NEAR(input->GetTouch(0).position.y, size.y * 0.75f, 0.01f);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_NEAR(input->PointerPosition().x, size.x * 0.5f, 0.01f);
    // Only the type changes, so the lift carries the same touch and finger ids as the press and
    // ends that touch.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    // The A key went down in the first frame and no up event was sent, so the mouse and finger
    // traffic since must not have cleared it.
    EXPECT_TRUE(input->GetKey(KeyCode::A)) << "still held";
}

// Counts the clicks delivered to its object, so the test can tell a missing click from a doubled
// one.
struct ClickCount : Component, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

// Guards the quick tap: press and release are handled in one pump, so looking only at the final
// button state would find nothing pressed and lose the click. Down and up must both be reported
// for that frame.
TEST_F(SdlInputSourceTest, ATapBetweenTwoFramesIsAPressAReleaseAndAClick) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = world->CreateObject("Button");
    button->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* rect = button->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0}); // the whole window
    button->AddComponent<Image>();
    auto* count = button->AddComponent<ClickCount>();

    struct Case {
        const char* name;
        Uint32 down, up;
    };
    for (const Case& c : {Case{"mouse", SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
                          Case{"finger", SDL_FINGERDOWN, SDL_FINGERUP}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same button, so each counts from where the last one stopped.
        const int clicksBefore = count->clicks;
        for (Uint32 type : {c.down, c.up}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 30;
                e.button.y = 40;
            } else {
                e.tfinger.touchId = 3;
                e.tfinger.fingerId = 5;
                e.tfinger.x = 0.3f;
                e.tfinger.y = 0.2f;
            }
            SDL_PushEvent(&e);
        }
        Frame(); // both events arrive before the same frame
        EXPECT_TRUE(input->GetMouseButtonDown(0));
        EXPECT_TRUE(input->GetMouseButtonUp(0));
        // Pressed and released within the frame, so at its end the button is not held.
        EXPECT_FALSE(input->GetMouseButton(0));
        EXPECT_EQ(count->clicks, clicksBefore + 1);
        // A frame without events: the down and up reports must be gone and the click must not be
        // sent again.
        Frame();
        EXPECT_FALSE(input->GetMouseButtonDown(0) || input->GetMouseButtonUp(0));
        EXPECT_EQ(count->clicks, clicksBefore + 1);
    }

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&e);
    // Reusing the event keeps the scancode, so this up matches the down just queued; keys follow
    // the same rule as the pointer.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input->GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input->GetKey(KeyCode::Space));
}

} // namespace
