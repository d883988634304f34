#include "engine/platform/sdl/SdlInputSource.h"

#include "engine/input/InputSnapshot.h"
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL_scancode.h>
#include <array>
#include <utility>

namespace engine {

namespace {

/// Scan code → KeyCode, built once.
const std::array<KeyCode, PlatformInputState::KEY_COUNT>& KeyTable() {
    static const auto table = [] {
        std::array<KeyCode, PlatformInputState::KEY_COUNT> t{};
        for (int i = 0; i < 26; ++i) {
            t[SDL_SCANCODE_A + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        }
        // SDL numbers the digit row 1…9, 0.
        for (int i = 0; i < 9; ++i) {
            t[SDL_SCANCODE_1 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i);
        }
        t[SDL_SCANCODE_0] = KeyCode::Alpha0;
        for (int i = 0; i < 12; ++i) {
            t[SDL_SCANCODE_F1 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
        }
        const std::pair<SDL_Scancode, KeyCode> named[] = {
            {SDL_SCANCODE_UP, KeyCode::UpArrow},
            {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
            {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
            {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
            {SDL_SCANCODE_SPACE, KeyCode::Space},
            {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
            {SDL_SCANCODE_AC_BACK, KeyCode::Escape}, // a phone's Back works as Escape
            {SDL_SCANCODE_RETURN, KeyCode::Return},
            {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
            {SDL_SCANCODE_TAB, KeyCode::Tab},
            {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
            {SDL_SCANCODE_DELETE, KeyCode::Delete},
            {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
            {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
            {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
            {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
            {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
            {SDL_SCANCODE_RALT, KeyCode::RightAlt},
        };
        for (auto [code, key] : named) {
            t[code] = key;
        }
        return t;
    }();
    return table;
}

} // namespace

void SdlInputSource::Sample(InputSnapshot& snapshot) {
    const PlatformInputState& s = _platform.Input();
    snapshot.pointer = s.pointerPosition;
    snapshot.buttons = s.buttonsDown;
    snapshot.buttonsPressed = s.buttonsPressed;
    snapshot.buttonsReleased = s.buttonsReleased;
    snapshot.touches.clear();
    for (int i = 0; i < s.touchCount; ++i) {
        const PlatformTouch& t = s.touches[i];
        snapshot.touches.push_back({static_cast<int32_t>(t.fingerId), t.position,
                                    static_cast<TouchPhase>(static_cast<int>(t.phase))});
    }
    // On a touch screen the first finger is the pointer: down while it touches, up in the frame it
    // lifts, so a tap is a press and a release like a click (both in one frame when the finger
    // came and went between two frames).
    if (s.buttonsDown == 0 && s.buttonsPressed == 0 && s.touchCount > 0) {
        const PlatformTouch& first = s.touches[0];
        snapshot.pointer = first.position;
        bool down = first.phase != PlatformTouchPhase::Ended && first.phase != PlatformTouchPhase::Canceled;
        snapshot.buttons = down ? 1u : 0u;
        snapshot.buttonsPressed = first.downThisFrame ? 1u : 0u;
        snapshot.buttonsReleased = down ? 0u : 1u;
    }
    snapshot.keys.reset();
    snapshot.keysPressed.reset();
    snapshot.keysReleased.reset();
    const auto& table = KeyTable();
    for (int code = 0; code < PlatformInputState::KEY_COUNT; ++code) {
        const KeyCode key = table[code];
        if (key == KeyCode::None) {
            continue;
        }
        const size_t k = static_cast<size_t>(key);
        // Two scan codes can share a key (both Return keys): any of them counts.
        if (s.keysDown.test(code)) {
            snapshot.keys.set(k);
        }
        if (s.keysPressed.test(code)) {
            snapshot.keysPressed.set(k);
        }
        if (s.keysReleased.test(code)) {
            snapshot.keysReleased.set(k);
        }
    }
}

} // namespace engine
