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
struct InputSnapshot {
    /// Pointer position.
    glm::vec2 pointer{0.0f};
    /// Held pointer buttons: bit 0 left (or the primary finger), bit 1 right, bit 2 middle.
    uint32_t buttons = 0;
    std::vector<TouchPoint> touches;
    /// Held keys, indexed by KeyCode.
    std::bitset<KEY_CODE_COUNT> keys;

    bool KeyHeld(KeyCode key) const { return keys.test(static_cast<size_t>(key)); }
    void SetKey(KeyCode key, bool held) { keys.set(static_cast<size_t>(key), held); }
    bool operator==(const InputSnapshot&) const = default;
};

} // namespace engine
