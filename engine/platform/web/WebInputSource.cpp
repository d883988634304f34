/*
 * Copies the platform's input state of the current frame into the engine's snapshot. Mouse
 * position, buttons and touches are copied first, then a touch takes over the pointer if no mouse
 * button is held, and finally the held keys go through a table indexed by usage id. The source
 * keeps no input state of its own, so it reports whatever the platform's last pump produced.
 */
#include "engine/platform/web/WebInputSource.h"

#include "engine/input/InputSnapshot.h"
#include "engine/platform/web/WebPlatform.h"

#include <array>
#include <utility>

namespace engine {

namespace {

/// USB HID usage id → KeyCode, built once.
const std::array<KeyCode, PlatformInputState::KEY_COUNT>& KeyTable() {
    static const auto table = [] {
        std::array<KeyCode, PlatformInputState::KEY_COUNT> t{};
        for (int i = 0; i < 26; ++i) {
            // Needs the letters to be consecutive in KeyCode: usage 4 is A and usage 29 is Z.
            t[4 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        }
        // The digit row is numbered 1…9, 0.
        for (int i = 0; i < 9; ++i) {
            t[30 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i);
        }
        t[39] = KeyCode::Alpha0;
        for (int i = 0; i < 12; ++i) {
            t[58 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
        }
        // Usages 40 and 88 both give Return, so the main and the keypad Enter act as one key.
        const std::pair<int, KeyCode> named[] = {
            {82, KeyCode::UpArrow},     {81, KeyCode::DownArrow},    {80, KeyCode::LeftArrow},
            {79, KeyCode::RightArrow},  {44, KeyCode::Space},        {41, KeyCode::Escape},
            {40, KeyCode::Return},      {88, KeyCode::Return},       {43, KeyCode::Tab},
            {42, KeyCode::Backspace},   {76, KeyCode::Delete},       {225, KeyCode::LeftShift},
            {229, KeyCode::RightShift}, {224, KeyCode::LeftControl}, {228, KeyCode::RightControl},
            {226, KeyCode::LeftAlt},    {230, KeyCode::RightAlt},
        };
        for (auto [code, key] : named) {
            t[code] = key;
        }
        return t;
    }();
    return table;
}

} // namespace

void WebInputSource::Sample(InputSnapshot& snapshot) {
    const PlatformInputState& s = _platform.Input();
    snapshot.pointer = s.pointerPosition;
    snapshot.buttons = s.buttonsDown;
    snapshot.touches.clear();
    for (int i = 0; i < s.touchCount; ++i) {
        const PlatformTouch& t = s.touches[i];
        // The phase is cast by number, so TouchPhase and PlatformTouchPhase must list their phases
        // in the same order.
        snapshot.touches.push_back({static_cast<int32_t>(t.fingerId), t.position,
                                    static_cast<TouchPhase>(static_cast<int>(t.phase))});
    }
    // The finger is the pointer: down while it touches, up in the frame it lifts.
    if (s.buttonsDown == 0 && s.touchCount > 0) {
        const PlatformTouch& first = s.touches[0];
        snapshot.pointer = first.position;
        // A lifted finger is still listed for one frame, which gives the pointer its last position
        // together with the released button.
        bool down = first.phase != PlatformTouchPhase::Ended && first.phase != PlatformTouchPhase::Canceled;
        snapshot.buttons = down ? 1u : 0u;
    }
    // Keys are cleared once and then only set. Writing false for each key that is up would let an
    // idle keypad Enter undo a held main Enter.
    snapshot.keys.reset();
    const auto& table = KeyTable();
    for (int code = 0; code < PlatformInputState::KEY_COUNT; ++code) {
        if (s.keysDown.test(code) && table[code] != KeyCode::None) {
            snapshot.SetKey(table[code], true);
        }
    }
}

} // namespace engine
