/*
 * Folds SDL events into one running input state. BeginFrame has to run before a frame's first
 * Handle, because presses, releases, movement and wheel steps add up between two calls of it,
 * while held buttons, held keys and live fingers carry over. Handle stores the sizes before it
 * converts anything, so every position uses the sizes passed with its own event.
 */
#include "engine/platform/sdl/SdlInputTranslator.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

// A finger that ended stays listed for the frame it lifted in and is dropped here. The rest move
// forward in place and keep their order: with slots Ended, Moved, Began, kept ends at 2 and the
// last two fill slots 0 and 1.
void SdlInputTranslator::BeginFrame() {
    _state.ClearFrameChanges();
    int kept = 0;
    for (int i = 0; i < _state.touchCount; ++i) {
        PlatformTouch t = _state.touches[i];
        if (t.phase == PlatformTouchPhase::Ended || t.phase == PlatformTouchPhase::Canceled) {
            continue;
        }
        t.phase = PlatformTouchPhase::Stationary;
        t.delta = glm::vec2(0.0f);
        t.downThisFrame = false;
        _state.touches[kept++] = t;
    }
    _state.touchCount = kept;
}

// What was held is added to the released sets before it is cleared, so releases already seen this
// frame survive. Fingers are marked rather than removed, so the canceled phase can be read until
// the next BeginFrame.
void SdlInputTranslator::ReleaseAll() {
    _state.buttonsReleased |= _state.buttonsDown;
    _state.buttonsDown = 0;
    _state.keysReleased |= _state.keysDown;
    _state.keysDown.reset();
    for (int i = 0; i < _state.touchCount; ++i) {
        _state.touches[i].phase = PlatformTouchPhase::Canceled;
    }
}

// With an 800x600 window and a 1600x1200 drawable both scales are 2, so mouse position 0,0 becomes
// 1 across and 1200 - 1 = 1199 up.
glm::vec2 SdlInputTranslator::MouseToPixels(int x, int y) const {
    // Window units to drawable pixels (HiDPI), sampling the pixel centre, then flipped to y up.
    float sx = static_cast<float>(_drawableSize.x) / static_cast<float>(std::max(_windowSize.x, 1));
    float sy = static_cast<float>(_drawableSize.y) / static_cast<float>(std::max(_windowSize.y, 1));
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(_drawableSize.y) - (static_cast<float>(y) + 0.5f) * sy};
}

int SdlInputTranslator::FindTouch(int64_t fingerId) const {
    for (int i = 0; i < _state.touchCount; ++i) {
        if (_state.touches[i].fingerId == fingerId) {
            return i;
        }
    }
    return -1;
}

namespace {
// Other buttons give 0, which leaves the button masks as they are.
uint8_t ButtonBit(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return BUTTON_LEFT;
    case SDL_BUTTON_RIGHT:
        return BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return BUTTON_MIDDLE;
    default:
        return 0;
    }
}
} // namespace

void SdlInputTranslator::Handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    _windowSize = glm::max(windowSize, glm::ivec2(1));
    _drawableSize = glm::max(drawableSize, glm::ivec2(1));
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        glm::vec2 p = MouseToPixels(event.motion.x, event.motion.y);
        // Several motions in one frame add up: from 10 to 13 to 18 gives 3 + 5 = 8.
        _state.pointerDelta += p - _state.pointerPosition;
        _state.pointerPosition = p;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        uint8_t bit = ButtonBit(event.button.button);
        _state.pointerPosition = MouseToPixels(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            _state.buttonsDown |= bit;
            _state.buttonsPressed |= bit;
        } else {
            _state.buttonsDown &= static_cast<uint8_t>(~bit);
            _state.buttonsReleased |= bit;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        _state.scroll += glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        glm::vec2 p(event.tfinger.x * static_cast<float>(_drawableSize.x),
                    (1.0f - event.tfinger.y) * static_cast<float>(_drawableSize.y));
        int64_t id = static_cast<int64_t>(event.tfinger.fingerId);
        int index = FindTouch(id);
        if (event.type == SDL_FINGERDOWN) {
            // A finger id already listed takes its slot again, so no id appears twice.
            if (index < 0) {
                if (_state.touchCount >= PlatformInputState::MAX_TOUCHES) {
                    return; // more fingers than any gesture of ours uses
                }
                index = _state.touchCount++;
            }
            _state.touches[index] = PlatformTouch{id, p, glm::vec2(0.0f), PlatformTouchPhase::Began, true};
        } else if (index >= 0) {
            PlatformTouch& t = _state.touches[index];
            t.delta += p - t.position;
            t.position = p;
            // Lifting replaces even Began, but a move leaves Began alone, so a new finger still
            // shows as new. downThisFrame stays true through a quick tap.
            if (event.type == SDL_FINGERUP) {
                t.phase = PlatformTouchPhase::Ended;
            } else if (t.phase != PlatformTouchPhase::Began) {
                t.phase = PlatformTouchPhase::Moved;
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = static_cast<int>(event.key.keysym.scancode);
        // SDL's unknown scan code is 0, and bitset::set throws for an index past the end.
        if (key <= 0 || key >= PlatformInputState::KEY_COUNT) {
            return;
        }
        if (event.type == SDL_KEYDOWN) {
            // Auto-repeat keeps the key held but is not a new press.
            if (!event.key.repeat) {
                _state.keysPressed.set(key);
            }
            _state.keysDown.set(key);
        } else {
            _state.keysDown.reset(key);
            _state.keysReleased.set(key);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace engine
