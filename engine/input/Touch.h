#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

/// Where a finger is in its life: put down, moving, resting, lifted, or taken away by the system.
enum class TouchPhase : uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen this frame. Positions in pixels, origin bottom-left, y up.
struct Touch {
    /// Stable for the life of the touch.
    int32_t fingerId = 0;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame (zero in the Began frame).
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
