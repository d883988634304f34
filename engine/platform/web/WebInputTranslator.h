#pragma once

#include "engine/platform/sdl/PlatformInput.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// One input event as a web page delivers it, positions in CSS pixels from the canvas's top-left.
struct WebInputEvent {
    enum class Kind : uint8_t {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseDown,
        MouseMove,
        MouseUp,
        KeyDown,
        KeyUp,
        Blur ///< the page lost focus: nothing stays held
    };
    Kind kind = Kind::MouseMove;
    int32_t id = 0; ///< finger id, PlatformButton bit or key usage id
    glm::vec2 css{0.0f};
};

/// Turns the page's queued events into one frame's PlatformInputState, in drawable pixels with y
/// up. Only the first finger is followed (as the one touch, and as the pointer when no mouse
/// button is held); other fingers are ignored until it lifts. A release that would undo a press
/// made in the same frame waits, with every event after it, for the next frame, so a tap shorter
/// than a frame is seen as a press and then a release.
class WebInputTranslator {
public:
    WebInputTranslator() { _queue.reserve(64); }

    /// Queues an event for the next frame.
    void Push(const WebInputEvent& event);
    /// Starts a frame: clears its presses and releases, then applies the queued events that fit in
    /// it. `cssSize` and `drawableSize` convert CSS pixels to drawable pixels.
    void BeginFrame(glm::ivec2 cssSize, glm::ivec2 drawableSize);

    const PlatformInputState& State() const { return _state; }
    /// Events still waiting for a later frame.
    size_t Pending() const { return _queue.size(); }

private:
    glm::vec2 ToPixels(glm::vec2 css) const;
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const WebInputEvent& event);
    void ReleaseAll();

    PlatformInputState _state;
    std::vector<WebInputEvent> _queue;
    glm::vec2 _scale{1.0f};
    float _height = 1.0f;
    bool _touchActive = false;
    int32_t _finger = 0;
};

/// The USB HID usage id of a DOM `KeyboardEvent.code` ("KeyA" → 4, "Space" → 44), 0 when unknown.
int KeyUsageOfDomCode(std::string_view code);

} // namespace engine
