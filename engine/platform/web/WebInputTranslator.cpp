/*
 * Queues page events as they arrive and replays them at the start of each frame into one input
 * state. BeginFrame updates the scale, clears the last frame's changes and then applies events in
 * order until one refuses. A refusal means the event would hide a change already made in this
 * frame, so it and all later events stay queued. The DOM key name lookup at the end is independent
 * of this state and supplies the usage ids that key events carry.
 */
#include "engine/platform/web/WebInputTranslator.h"

#include <algorithm>
#include <utility>

namespace engine {

void WebInputTranslator::Push(const WebInputEvent& event) {
    _queue.push_back(event);
}

glm::vec2 WebInputTranslator::ToPixels(glm::vec2 css) const {
    // Flips y to point up. With a scale of 2 and a drawable height of 1600, a CSS y of 100 becomes
    // 1600 - 200 = 1400.
    return {css.x * _scale.x, _height - css.y * _scale.y};
}

// Ends everything held. The cancelled touch stays listed for this frame so readers can see it end,
// and the next BeginFrame removes it.
void WebInputTranslator::ReleaseAll() {
    _state.buttonsReleased |= _state.buttonsDown;
    _state.buttonsDown = 0;
    _state.keysReleased |= _state.keysDown;
    _state.keysDown.reset();
    if (_touchActive && _state.touchCount > 0) {
        _state.touches[0].phase = PlatformTouchPhase::Canceled;
    }
    _touchActive = false;
}

// Every path that returns false does so before changing the state, because the same event is
// applied again in the next frame.
bool WebInputTranslator::Apply(const WebInputEvent& e) {
    using Kind = WebInputEvent::Kind;
    PlatformTouch& touch = _state.touches[0];
    switch (e.kind) {
    case Kind::TouchDown:
        if (_touchActive) {
            return true; // a second finger: ignored
        }
        if (_state.touchCount > 0) {
            return false; // the last finger lifted in this frame: the new one starts in the next
        }
        _touchActive = true;
        _finger = e.id;
        touch = {e.id, ToPixels(e.css), glm::vec2(0.0f), PlatformTouchPhase::Began};
        _state.touchCount = 1;
        return true;
    case Kind::TouchMove:
        if (_touchActive && e.id == _finger) {
            glm::vec2 p = ToPixels(e.css);
            // Several moves in one frame add up, so the delta covers the whole path since the last
            // frame.
            touch.delta += p - touch.position;
            touch.position = p;
            // Began must survive a move in the same frame: readers need to see the touch start,
            // and the release below checks for it.
            if (touch.phase != PlatformTouchPhase::Began) {
                touch.phase = PlatformTouchPhase::Moved;
            }
        }
        return true;
    case Kind::TouchUp:
    case Kind::TouchCancel:
        if (!_touchActive || e.id != _finger) {
            return true;
        }
        if (touch.phase == PlatformTouchPhase::Began) {
            return false; // down this frame: up in the next
        }
        touch.position = ToPixels(e.css);
        touch.phase = e.kind == Kind::TouchUp ? PlatformTouchPhase::Ended : PlatformTouchPhase::Canceled;
        _touchActive = false;
        return true;
    case Kind::MouseDown: {
        uint8_t bit = static_cast<uint8_t>(e.id);
        // The button went up in this frame, so a new press waits; otherwise a fast double click
        // would look like one press.
        if (_state.buttonsReleased & bit) {
            return false;
        }
        glm::vec2 p = ToPixels(e.css);
        _state.pointerDelta += p - _state.pointerPosition;
        _state.pointerPosition = p;
        _state.buttonsDown |= bit;
        _state.buttonsPressed |= bit;
        return true;
    }
    case Kind::MouseMove: {
        glm::vec2 p = ToPixels(e.css);
        _state.pointerDelta += p - _state.pointerPosition;
        _state.pointerPosition = p;
        return true;
    }
    case Kind::MouseUp: {
        uint8_t bit = static_cast<uint8_t>(e.id);
        // The button is not held, for instance because a blur already released it, so there is
        // nothing to end.
        if (!(_state.buttonsDown & bit)) {
            return true;
        }
        if (_state.buttonsPressed & bit) {
            return false;
        }
        _state.buttonsDown &= static_cast<uint8_t>(~bit);
        _state.buttonsReleased |= bit;
        return true;
    }
    case Kind::KeyDown:
        // Usage 0 means an unknown key, and the upper bound keeps the id within the key set.
        if (e.id <= 0 || e.id >= PlatformInputState::KEY_COUNT) {
            return true;
        }
        if (_state.keysReleased.test(e.id)) {
            return false;
        }
        // A key that is already down is not reported as pressed again.
        if (!_state.keysDown.test(e.id)) {
            _state.keysPressed.set(e.id);
        }
        _state.keysDown.set(e.id);
        return true;
    case Kind::KeyUp:
        if (e.id <= 0 || e.id >= PlatformInputState::KEY_COUNT || !_state.keysDown.test(e.id)) {
            return true;
        }
        if (_state.keysPressed.test(e.id)) {
            return false;
        }
        _state.keysDown.reset(e.id);
        _state.keysReleased.set(e.id);
        return true;
    case Kind::Blur:
        ReleaseAll();
        return true;
    }
    return true;
}

void WebInputTranslator::BeginFrame(glm::ivec2 cssSize, glm::ivec2 drawableSize) {
    // At least one pixel on each side, so the division below cannot divide by zero while the
    // canvas has no size.
    cssSize = glm::max(cssSize, glm::ivec2(1));
    drawableSize = glm::max(drawableSize, glm::ivec2(1));
    _scale = glm::vec2(drawableSize) / glm::vec2(cssSize);
    _height = static_cast<float>(drawableSize.y);

    // Must come before the queue is replayed, since Apply decides what has to wait from this
    // frame's presses and releases.
    _state.ClearFrameChanges();
    if (_state.touchCount > 0) {
        PlatformTouch& t = _state.touches[0];
        if (t.phase == PlatformTouchPhase::Ended || t.phase == PlatformTouchPhase::Canceled) {
            _state.touchCount = 0;
        } else {
            // A finger that sends no event this frame is reported as resting; a queued move
            // changes this to Moved below.
            t.phase = PlatformTouchPhase::Stationary;
            t.delta = glm::vec2(0.0f);
        }
    }

    size_t applied = 0;
    // Stops at the first refusal instead of skipping it, so events are never reordered.
    while (applied < _queue.size() && Apply(_queue[applied])) {
        ++applied;
    }
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

int KeyUsageOfDomCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return 4 + (code[3] - 'A');
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        // Zero comes after nine in the usage ids: Digit1 is 30, Digit7 is 36 and Digit0 is 39.
        return code[5] == '0' ? 39 : 30 + (code[5] - '1');
    }
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') {
                return 0;
            }
            n = n * 10 + (c - '0');
        }
        // F1 gives 58 and F12 gives 69; F0 and F13 and above count as unknown.
        return n >= 1 && n <= 12 ? 58 + (n - 1) : 0;
    }
    static constexpr std::pair<std::string_view, int> NAMED[] = {
        {"Enter", 40},      {"NumpadEnter", 88}, {"Escape", 41},        {"Backspace", 42},
        {"Tab", 43},        {"Space", 44},       {"Delete", 76},        {"ArrowRight", 79},
        {"ArrowLeft", 80},  {"ArrowDown", 81},   {"ArrowUp", 82},       {"ControlLeft", 224},
        {"ShiftLeft", 225}, {"AltLeft", 226},    {"ControlRight", 228}, {"ShiftRight", 229},
        {"AltRight", 230},
    };
    for (auto [name, usage] : NAMED) {
        if (name == code) {
            return usage;
        }
    }
    return 0;
}

} // namespace engine
