#pragma once

namespace engine {

struct InputSnapshot;

/// Where the input system gets each frame's raw input: a platform backend, a script, a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Overwrites `snapshot` with this frame's state. Called once per frame at the start of the
    /// frame. `snapshot` still holds the previous frame's state, and its storage may be reused.
    virtual void Sample(InputSnapshot& snapshot) = 0;
};

} // namespace engine
