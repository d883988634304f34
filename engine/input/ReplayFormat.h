#pragma once

#include "engine/input/InputSnapshot.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The input of a recorded session, one snapshot per frame (see docs/replay-format.md).
struct ReplayData {
    /// The format version this build reads and writes.
    static constexpr int VERSION = 1;
    /// The most frames a replay may hold in total (an hour at 60 frames a second).
    static constexpr size_t MAX_FRAMES = 216'000;
    /// The largest replay file the reader takes.
    static constexpr size_t MAX_FILE_BYTES = 64u * 1024 * 1024;
    /// Seconds per frame the session was recorded at; a replay should step at this rate.
    double frameTime = 1.0 / 60.0;
    std::vector<InputSnapshot> frames;
};

/// Reads a replay file's text. On failure returns false and sets `error` to
/// `file:line:column: /json/pointer: problem`.
bool ParseReplay(std::string_view text, const std::string& fileName, ReplayData& out, std::string& error);
/// Writes replay text: one frame per line, fields only where they changed, equal frames merged.
std::string WriteReplay(const ReplayData& data);

} // namespace engine
