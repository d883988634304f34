// The window's moments: focus loss pauses (audio included), restoring resumes, Escape and closing
// ask to quit, F1 toggles the overlay.

#include "engine/audio/AudioSystem.h"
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
    EXPECT_TRUE(audio->Paused());
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    presentation->PumpEvents();
    EXPECT_FALSE(presentation->Paused());
    EXPECT_FALSE(audio->Paused());

    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    presentation->PumpEvents();
    EXPECT_TRUE(audio->Paused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    presentation->PumpEvents();
    EXPECT_FALSE(audio->Paused());
    EXPECT_FALSE(presentation->QuitRequested());
}

TEST_F(SdlPresentationTest, EscapeAndCloseAskToQuitAndF1TogglesTheOverlay) {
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
    EXPECT_TRUE(presentation->QuitRequested());
}

TEST_F(SdlPresentationTest, CloseAsksToQuit) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    presentation->PumpEvents();
    EXPECT_TRUE(presentation->QuitRequested());
}

} // namespace
