#pragma once

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <glm/glm.hpp>
#include <string_view>

namespace engine {

class InputSystem;

/// Game code's view of this frame's input: the InputSystem of the current world. With no world or
/// no input system everything reads as idle.
class Input {
public:
    /// The current world's input system, or null.
    static InputSystem* System();

    /// Held this frame.
    static bool GetKey(KeyCode key);
    /// Went down this frame.
    static bool GetKeyDown(KeyCode key);
    /// Came up this frame.
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    /// Smoothed named axis ("Horizontal": A/D and the left/right arrows; "Vertical": W/S and the
    /// up/down arrows), in [-1, 1].
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    /// Pointer position in pixels, origin bottom-left, y up.
    static glm::vec2 MousePosition();
    static glm::vec2 MouseDelta();
    /// Pointer buttons: 0 left (or the primary finger), 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    /// True when a raycast-target UI element is under the pointer (as of this frame's layout).
    static bool IsPointerOverUI();

    /// Fingers on the screen this frame, and each of them (a default touch when out of range).
    static int TouchCount();
    static Touch GetTouch(int index);
};

} // namespace engine
