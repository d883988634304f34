#pragma once

#include "engine/input/InputSource.h"
#include "engine/input/ReplayFormat.h"

#include <string>

namespace engine {

/// Plays a recorded replay file back, one frame per sample. After the last frame every button,
/// key and finger reads as released (the pointer stays where it was) and Finished() is true.
class ReplayInputSource : public InputSource {
public:
    /// Loads a replay file; false with a `file:line:column: /pointer: problem` error on a bad file.
    bool Load(const std::string& path, std::string& error);
    /// Loads replay text (`name` is used in error messages).
    bool LoadText(std::string_view text, const std::string& name, std::string& error);

    /// Seconds per frame the replay was recorded at (version 1: of every frame; version 2: of its
    /// first frame, see NextFrameTime).
    double FrameTime() const { return _data.frameTime; }
    /// How long the frame the next Sample plays lasted when it was recorded: the time to step the
    /// world by (after the end: the last frame's).
    double NextFrameTime() const { return _data.FrameTimeAt(_next); }
    /// The screen size in pixels the next frame's pointer positions refer to; a headless replay
    /// runs at this size (version 1 files: the headless size they were made at).
    glm::ivec2 NextScreenSize() const { return _data.ScreenAt(_next); }
    /// True for files that store the screen size (version 2 on).
    bool HasScreenSize() const { return _data.version >= 2; }
    size_t FrameCount() const { return _data.frames.size(); }
    /// Frames played so far.
    size_t Position() const { return _next; }
    bool Finished() const { return _next >= _data.frames.size(); }
    const ReplayData& Data() const { return _data; }

    void Sample(InputSnapshot& snapshot) override;

private:
    ReplayData _data;
    size_t _next = 0;
};

} // namespace engine
