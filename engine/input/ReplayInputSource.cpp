/*
 * Reads a recorded replay and hands its frames out one per Sample call. Load gathers the bytes
 * under a size limit and passes them to LoadText, which parses them and rewinds to the first
 * frame. Sample then advances a single index, and once the frames run out it clears the held and
 * per-frame input instead.
 */
#include "engine/input/ReplayInputSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>

namespace engine {

bool ReplayInputSource::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = fmt::format("{}: is a folder, not a replay file", path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the replay file: {}", path, std::strerror(errno));
        return false;
    }
    // Read at most one byte past the limit, so a huge (or endless) file is refused early.
    std::string text;
    char buffer[64 * 1024];
    // The final read usually comes up short and fails the stream, so gcount saves its bytes: 70000
    // bytes arrive as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > ReplayData::MAX_FILE_BYTES) {
            error = fmt::format("{}: the replay file is larger than the limit of {} MiB", path,
                                ReplayData::MAX_FILE_BYTES / (1024 * 1024));
            return false;
        }
    }
    return LoadText(text, path, error);
}

bool ReplayInputSource::LoadText(std::string_view text, const std::string& name, std::string& error) {
    // Parsing into a local keeps the current replay and its position intact when the text is bad.
    ReplayData data;
    if (!ParseReplay(text, name, data, error)) {
        return false;
    }
    _data = std::move(data);
    _next = 0;
    return true;
}

void ReplayInputSource::Sample(InputSnapshot& snapshot) {
    if (_next < _data.frames.size()) {
        snapshot = _data.frames[_next++];
        return;
    }
    snapshot.buttons = 0;
    snapshot.keys.reset();
    snapshot.touches.clear();
    snapshot.ClearPressesAndReleases();
}

} // namespace engine
