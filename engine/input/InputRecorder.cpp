/*
 * Collects frames as runs of equal input, expands the runs to one entry per frame for the replay
 * text, and saves that text through a temporary file. The frame count is the sum of the run
 * counts, so Record and Clear must change both together.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/ReplayFormat.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>

namespace engine {

void InputRecorder::Record(const InputSnapshot& snapshot, double frameTime, glm::ivec2 screen) {
    ++_frameCount;
    if (!_runs.empty()) {
        Run& last = _runs.back();
        // The times are compared exactly, so that a replay gets back each frame's own length.
        // Three equal frames of 0.016 s and then one of 0.017 s give two runs, with counts 3 and
        // 1.
        if (last.frameTime == frameTime && last.screen == screen && last.snapshot == snapshot) {
            ++last.count;
            return;
        }
    }
    _runs.push_back({snapshot, frameTime, screen, 1});
}

void InputRecorder::Clear() {
    _runs.clear();
    _frameCount = 0;
}

std::string InputRecorder::ToText() const {
    ReplayData data;
    data.frameTime = _frameTime;
    // The three lists run in parallel: entry i of each describes the same frame, so each run must
    // be inserted into all of them.
    data.frames.reserve(_frameCount);
    data.frameTimes.reserve(_frameCount);
    data.screens.reserve(_frameCount);
    for (const Run& run : _runs) {
        data.frames.insert(data.frames.end(), run.count, run.snapshot);
        data.frameTimes.insert(data.frameTimes.end(), run.count, run.frameTime);
        data.screens.insert(data.screens.end(), run.count, run.screen);
    }
    return WriteReplay(data);
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    if (_frameCount > ReplayData::MAX_FRAMES) {
        // The reader would refuse the file: say so now rather than write it.
        error = fmt::format("{}: the session has {} frames; a replay holds at most {}", path, _frameCount,
                            ReplayData::MAX_FRAMES);
        return false;
    }
    const std::string temp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which Windows can refuse for a
        // file still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = fmt::format("{}: cannot write the replay file", path);
            return false;
        }
        out << ToText();
        // Pushes buffered text out now, so a full disk shows in the check below; the destructor
        // would report nothing.
        out.flush();
        if (!out) {
            error = fmt::format("{}: writing the replay file failed", path);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = fmt::format("{}: cannot replace the replay file", path);
        return false;
    }
    return true;
}

} // namespace engine
