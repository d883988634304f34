#pragma once

#include "engine/input/InputSnapshot.h"
#include "engine/input/Screen.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The input of a recorded session, one snapshot per frame (see docs/replay-format.md).
struct ReplayData {
    /// The format version this build writes (it reads 1 and 2).
    static constexpr int VERSION = 2;
    /// The most frames a replay may hold in total (an hour at 60 frames a second).
    static constexpr size_t MAX_FRAMES = 216'000;
    /// The largest replay file the reader takes.
    static constexpr size_t MAX_FILE_BYTES = 64u * 1024 * 1024;
    /// The version the data was read from.
    int version = VERSION;
    /// Seconds per frame: of every frame when `frameTimes` is empty (version 1, or a fixed step),
    /// else of the frames before the first one listed.
    double frameTime = 1.0 / 60.0;
    /// The screen size in pixels the pointer positions refer to, when `screens` is empty. Version 1
    /// files do not store it: they were made at the headless size.
    glm::ivec2 screen{Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT};
    std::vector<InputSnapshot> frames;
    /// Per frame, when not empty: how long the frame lasted and the screen size during it.
    std::vector<double> frameTimes;
    std::vector<glm::ivec2> screens;

    /// The time and screen size of frame `i` (after the end: those of the last frame).
    double FrameTimeAt(size_t i) const {
        return frameTimes.empty() ? frameTime : frameTimes[std::min(i, frameTimes.size() - 1)];
    }
    glm::ivec2 ScreenAt(size_t i) const {
        return screens.empty() ? screen : screens[std::min(i, screens.size() - 1)];
    }
};

/// Reads a replay file's text. On failure returns false and sets `error` to
/// `file:line:column: /json/pointer: problem`.
bool ParseReplay(std::string_view text, const std::string& fileName, ReplayData& out, std::string& error);
/// Writes replay text (the current version): one frame per line, fields only where they changed,
/// equal frames merged.
std::string WriteReplay(const ReplayData& data);

} // namespace engine
