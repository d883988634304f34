#pragma once

#include "engine/input/InputSnapshot.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Keeps the snapshots the input system samples and writes them in the replay format
/// (docs/replay-format.md). Runs of equal frames are kept once with a count, so a long idle
/// stretch costs nothing.
class InputRecorder {
public:
    explicit InputRecorder(double frameTime = 1.0 / 60.0) : _frameTime(frameTime) {}

    /// Adds one frame.
    void Record(const InputSnapshot& snapshot);
    /// Frames recorded so far.
    size_t FrameCount() const { return _frameCount; }
    void Clear();

    /// The replay text of everything recorded.
    std::string ToText() const;
    /// Writes the replay file (through a temporary file, renamed over the target); false with an
    /// error naming the file when it cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    double _frameTime;
    std::vector<std::pair<InputSnapshot, size_t>> _runs;
    size_t _frameCount = 0;
};

} // namespace engine
