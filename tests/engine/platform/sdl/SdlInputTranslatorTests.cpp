/*
 * Feeds hand-made SDL events to the translator and checks the input state it builds up, with no
 * window or SDL start-up. Each test follows the frame protocol: BeginFrame clears what lasts one
 * frame, Handle applies events, and State is read in between. Positions come out in drawable
 * pixels with y up, whereas SDL counts y down, in window units for the mouse and in fractions of
 * the window for fingers.
 */
#include "engine/platform/sdl/SdlInputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 100×200 window whose drawable is twice as dense (HiDPI).
const glm::ivec2 WINDOW{100, 200};
const glm::ivec2 DRAWABLE{200, 400};

// Builds a left-button event; `which` names the source mouse, so a test can pass SDL's id for
// mouse events made from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// x and y are fractions of the window, from 0 to 1, with y counted from the top.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(SdlInputTranslator, MouseBecomesDrawablePixelsWithYUp) {
    SdlInputTranslator t;
    t.BeginFrame();
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), WINDOW, DRAWABLE);
    const PlatformInputState& s = t.State();
    // Window unit 10 covers pixels 20–21 (centre 21); row 20 from the top is 359 from the bottom.
    EXPECT_FLOAT_EQ(s.pointerPosition.x, 21.0f);
    EXPECT_FLOAT_EQ(s.pointerPosition.y, 359.0f);
    EXPECT_EQ(s.buttonsDown, BUTTON_LEFT);
    EXPECT_EQ(s.buttonsPressed, BUTTON_LEFT);

    // A new frame drops the press but keeps the button held until its release arrives.
    t.BeginFrame();
    EXPECT_EQ(t.State().buttonsPressed, 0);
    EXPECT_EQ(t.State().buttonsDown, BUTTON_LEFT);
    t.Handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 20), WINDOW, DRAWABLE);
    EXPECT_EQ(t.State().buttonsDown, 0);
    EXPECT_EQ(t.State().buttonsReleased, BUTTON_LEFT);
}

TEST(SdlInputTranslator, EventsSynthesisedFromTheOtherDeviceAreIgnored) {
    SdlInputTranslator t;
    t.BeginFrame();
    // SDL can report one touch as a mouse event too, and the reverse. Accepting both would count a
    // single press twice, so events carrying these marker ids must leave no trace.
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID), WINDOW, DRAWABLE);
    t.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), WINDOW, DRAWABLE);
    EXPECT_EQ(t.State().buttonsDown, 0);
    EXPECT_EQ(t.State().touchCount, 0);
}

TEST(SdlInputTranslator, FingerGoesThroughItsPhasesAndIsDroppedAfterEnding) {
    SdlInputTranslator t;
    t.BeginFrame();
    t.Handle(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f), WINDOW, DRAWABLE);
    ASSERT_EQ(t.State().touchCount, 1);
    EXPECT_EQ(t.State().touches[0].fingerId, 42);
    EXPECT_EQ(t.State().touches[0].phase, PlatformTouchPhase::Began);
    // 0.25 × 200 = 50 across; 0.75 down is 0.25 up, and 0.25 × 400 = 100.
    EXPECT_FLOAT_EQ(t.State().touches[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(t.State().touches[0].position.y, 100.0f);

    t.BeginFrame();
    // No event has come for the finger in this frame, so it counts as resting.
    EXPECT_EQ(t.State().touches[0].phase, PlatformTouchPhase::Stationary);
    t.Handle(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.75f), WINDOW, DRAWABLE);
    EXPECT_EQ(t.State().touches[0].phase, PlatformTouchPhase::Moved);
    // From 0.25 to 0.5 of a 200-pixel width is 50 pixels.
    EXPECT_FLOAT_EQ(t.State().touches[0].delta.x, 50.0f);

    t.BeginFrame();
    t.Handle(Finger(SDL_FINGERUP, 42, 0.5f, 0.75f), WINDOW, DRAWABLE);
    EXPECT_EQ(t.State().touches[0].phase, PlatformTouchPhase::Ended);
    // The ended touch stays listed for the rest of its frame, so that readers see the end, and
    // goes at the next BeginFrame.
    t.BeginFrame();
    EXPECT_EQ(t.State().touchCount, 0);
}

TEST(SdlInputTranslator, KeysAndHeldRepeatsAndFocusLoss) {
    SdlInputTranslator t;
    t.BeginFrame();
    t.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), WINDOW, DRAWABLE);
    EXPECT_TRUE(t.State().KeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(t.State().KeyPressed(SDL_SCANCODE_SPACE));
    t.BeginFrame();
    t.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true), WINDOW, DRAWABLE);
    EXPECT_FALSE(t.State().KeyPressed(SDL_SCANCODE_SPACE)) << "a key repeat is not a new press";
    t.Handle(Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f), WINDOW, DRAWABLE);
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), WINDOW, DRAWABLE);

    // Stands in for the up events that never arrive once focus is lost; without it the key and the
    // button would stay held.
    t.ReleaseAll();
    EXPECT_FALSE(t.State().KeyDown(SDL_SCANCODE_SPACE));
    EXPECT_EQ(t.State().buttonsDown, 0);
    // Canceled and not Ended, so a reader can tell an interrupted touch from a lifted finger.
    EXPECT_EQ(t.State().touches[0].phase, PlatformTouchPhase::Canceled);
}

} // namespace
