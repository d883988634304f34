#pragma once

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <bitset>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// One finger as a backend reports it (the input system derives the deltas).
struct TouchPoint {
    int32_t id = 0; ///< finger id, stable while the finger is down
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const TouchPoint&) const = default;
};

/// The raw input state of one frame, as a platform backend, a script or a replay provides it.
/// Positions in pixels with the origin at the bottom-left and y up.
///
/// Held state is what was down when the frame was sampled. A button or key can go down and up
/// again between two samples (a real tap often lasts 5–30 ms), so a source that sees its device's
/// events also reports what went down and what came up since the previous sample. A source that
/// only knows the held state leaves those empty: the input system also counts every change of the
/// held state as a press or a release, so nothing is counted twice.
struct InputSnapshot {
    /// Pointer position.
    glm::vec2 pointer{0.0f};
    /// Held pointer buttons: bit 0 left (or the primary finger), bit 1 right, bit 2 middle.
    uint32_t buttons = 0;
    /// Pointer buttons that went down since the previous sample, and that came up (bits as in
    /// `buttons`). A tap inside one frame sets both while `buttons` reads it released.
    uint32_t buttonsPressed = 0;
    uint32_t buttonsReleased = 0;
    std::vector<TouchPoint> touches;
    /// Held keys, indexed by KeyCode.
    std::bitset<KEY_CODE_COUNT> keys;
    /// Keys that went down since the previous sample, and that came up (key repeats are not presses).
    std::bitset<KEY_CODE_COUNT> keysPressed;
    std::bitset<KEY_CODE_COUNT> keysReleased;

    bool KeyHeld(KeyCode key) const { return keys.test(static_cast<size_t>(key)); }
    void SetKey(KeyCode key, bool held) { keys.set(static_cast<size_t>(key), held); }
    /// Clears what went down and up, keeping the held state.
    void ClearPressesAndReleases() {
        buttonsPressed = 0;
        buttonsReleased = 0;
        keysPressed.reset();
        keysReleased.reset();
    }
    bool operator==(const InputSnapshot&) const = default;
};

} // namespace engine
