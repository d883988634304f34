// The window's moments: focus loss pauses (audio included), restoring resumes, closing asks to quit,
// Escape is left to the game, F1 toggles the overlay.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/render/gl/RenderTypes.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class SdlPresentationTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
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
        settings.audio = false;
        std::string error;
        ASSERT_TRUE(presentation->Open(settings, error)) << error;
        presentation->PumpEvents(); // whatever the window system said on opening
    }
    void TearDown() override {
        TestWorld::TearDown();
        Screen::Reset();
    }
    static void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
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

TEST_F(SdlPresentationTest, CloseAsksToQuit) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    presentation->PumpEvents();
    EXPECT_TRUE(presentation->QuitRequested());
}

} // namespace

namespace {

class SdlInputSourceTest : public SdlPresentationTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP()
                << "no DISPLAY is set: the presentation needs an X server (./scripts/test starts Xvfb)";
        }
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
    glm::vec2 size = presentation->Platform().DrawableSize();
    glm::vec2 window = presentation->Platform().WindowSize();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_NEAR(input->PointerPosition().x, 10.5f * size.x / window.x, 0.01f);
    EXPECT_NEAR(input->PointerPosition().y, size.y - 20.5f * size.y / window.y, 0.01f);
    EXPECT_TRUE(input->GetKeyDown(KeyCode::A));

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
    EXPECT_NEAR(input->GetTouch(0).position.y, size.y * 0.75f, 0.01f);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_NEAR(input->PointerPosition().x, size.x * 0.5f, 0.01f);
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_TRUE(input->GetKey(KeyCode::A)) << "still held";
}

} // namespace
