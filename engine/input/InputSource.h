#pragma once

namespace engine {

struct InputSnapshot;

/// Where the input system gets each frame's raw input: a platform backend, a script, a replay.
///
/// A backend for a new platform keeps, between two samples, the pointer position, the held
/// buttons, keys and fingers, and every press and release its events reported; Sample copies them
/// into the snapshot and starts collecting the next frame's presses and releases afresh. The first
/// finger stands for pointer button 0 when no mouse button is held.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Overwrites `snapshot` with this frame's state: the held state now, and what went down and
    /// came up since the previous call (see InputSnapshot). Called once per frame at the start of
    /// the frame. `snapshot` still holds the previous frame's state, and its storage may be reused.
    virtual void Sample(InputSnapshot& snapshot) = 0;
};

} // namespace engine
