#pragma once

#include "engine/input/InputSnapshot.h"

#include <string>
#include <vector>

namespace engine {

/// Keeps the snapshots the input system samples, with each frame's length and screen size, and
/// writes them in the replay format (docs/replay-format.md). Runs of equal frames are kept once
/// with a count, so a long idle stretch costs nothing.
class InputRecorder {
public:
    /// `frameTime` is written as the frame time when nothing was recorded.
    explicit InputRecorder(double frameTime = 1.0 / 60.0) : _frameTime(frameTime) {}

    /// Adds one frame: its input, how long it lasted (the real frame time the world was given) and
    /// the screen size in pixels its pointer positions refer to.
    void Record(const InputSnapshot& snapshot, double frameTime, glm::ivec2 screen);
    /// Frames recorded so far.
    size_t FrameCount() const { return _frameCount; }
    void Clear();

    /// The replay text of everything recorded.
    std::string ToText() const;
    /// Writes the replay file (through a temporary file, renamed over the target); false with an
    /// error naming the file when it cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    struct Run {
        InputSnapshot snapshot;
        double frameTime;
        glm::ivec2 screen;
        size_t count;
    };
    double _frameTime;
    std::vector<Run> _runs;
    size_t _frameCount = 0;
};

} // namespace engine
