#pragma once

#include "engine/platform/sdl/PlatformInput.h"

union SDL_Event;

namespace engine {

/// Turns SDL mouse, touch and keyboard events into a PlatformInputState. Mouse positions arrive in
/// window units with y down and fingers in 0–1; both leave in drawable pixels with y up. Events SDL
/// synthesises from the other device (a touch seen as a mouse and back) are ignored, so one press
/// never arrives twice.
class SdlInputTranslator {
public:
    /// Starts a frame: clears this frame's presses and releases, drops fingers that ended and marks
    /// the others stationary until they move.
    void BeginFrame();
    /// Feeds one event. `windowSize` and `drawableSize` convert window units to pixels.
    void Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);
    /// Releases every button, key and finger (the window lost focus: nothing stays held).
    void ReleaseAll();

    const PlatformInputState& State() const { return _state; }

private:
    glm::vec2 MouseToPixels(int x, int y) const;
    int FindTouch(int64_t fingerId) const;

    PlatformInputState _state;
    glm::ivec2 _windowSize{1, 1};
    glm::ivec2 _drawableSize{1, 1};
};

} // namespace engine
