#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

/// Phase of one finger in a frame.
enum class PlatformTouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen, in drawable pixels (origin bottom-left, y up).
struct PlatformTouch {
    int64_t fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; ///< movement since the previous frame
    PlatformTouchPhase phase = PlatformTouchPhase::Began;
    bool downThisFrame = false; ///< put down during this frame (it may have lifted again since)
};

/// Mouse buttons as bits of PlatformInputState::buttonsDown.
enum PlatformButton : uint8_t { BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 4 };

/// What the player did up to this frame, in window-system-neutral terms. Keys are USB HID usage
/// ids (4 = A … 29 = Z, 40 = Return, 41 = Escape, 44 = Space, 79–82 = Right/Left/Down/Up).
struct PlatformInputState {
    static constexpr int MAX_TOUCHES = 10;
    static constexpr int KEY_COUNT = 512;

    glm::vec2 pointerPosition{0.0f}; ///< mouse in drawable pixels, origin bottom-left, y up
    glm::vec2 pointerDelta{0.0f};    ///< mouse movement this frame
    glm::vec2 scroll{0.0f};          ///< wheel movement this frame
    uint8_t buttonsDown = 0;         ///< PlatformButton bits held now
    uint8_t buttonsPressed = 0;      ///< went down this frame
    uint8_t buttonsReleased = 0;     ///< went up this frame
    std::array<PlatformTouch, MAX_TOUCHES> touches{};
    int touchCount = 0;
    std::bitset<KEY_COUNT> keysDown;
    std::bitset<KEY_COUNT> keysPressed;
    std::bitset<KEY_COUNT> keysReleased;

    /// Forgets what happened only in the last frame (movement, wheel, presses and releases).
    void ClearFrameChanges() {
        pointerDelta = glm::vec2(0.0f);
        scroll = glm::vec2(0.0f);
        buttonsPressed = 0;
        buttonsReleased = 0;
        keysPressed.reset();
        keysReleased.reset();
    }

    bool KeyDown(int key) const { return key >= 0 && key < KEY_COUNT && keysDown.test(key); }
    bool KeyPressed(int key) const { return key >= 0 && key < KEY_COUNT && keysPressed.test(key); }
};

} // namespace engine
