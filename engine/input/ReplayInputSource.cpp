#include "engine/input/ReplayInputSource.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace engine {

bool ReplayInputSource::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the replay file", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path, error);
}

bool ReplayInputSource::LoadText(std::string_view text, const std::string& name, std::string& error) {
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
