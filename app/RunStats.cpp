/*
 * Times frames and scene loads during a run and writes them out as one JSON file. Within a frame
 * the calls come as BeginFrame, OnRender, OnSceneLoaded if a scene was loaded, then EndFrame, and
 * they pass clock readings to each other through the member time points. A load stays open until
 * the new scene has finished a frame, so one entry is completed across two frames. Write changes
 * no member: it copies the samples into groups by scene and sorts those copies.
 */
#include "RunStats.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/gl/RenderTypes.h"

#include <algorithm>
#include <cstdio>
#include <fmt/core.h>
#include <map>
#include <sys/resource.h>

namespace app {

namespace {

// One hour at 60 frames a second, 216000 samples.
constexpr long UNLIMITED_RUN_SAMPLES = 60L * 60 * 60;
// Bounds the load list in a run that keeps changing scenes.
constexpr size_t LOADS_KEPT = 4096;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    size_t frames = 0;
    double medianUs = 0.0;
    double p99Us = 0.0;
    double maxUs = 0.0;
};

/// Nearest-rank median and 99th percentile (sorts `samples`).
Spread SpreadOf(std::vector<float>& samples) {
    Spread s;
    s.frames = samples.size();
    // Leaves all figures at zero; the ranks and back() below need at least one sample.
    if (samples.empty()) {
        return s;
    }
    std::sort(samples.begin(), samples.end());
    // Adding just under 1 before truncating rounds the rank up. Five samples give 2.5 + 0.999999,
    // so rank 3, the middle one; four give rank 2, the lower of the middle two. The clamp keeps
    // the index inside the vector.
    auto rank = [&](double q) {
        size_t r = static_cast<size_t>(q * static_cast<double>(samples.size()) + 0.999999);
        return samples[std::clamp<size_t>(r, 1, samples.size()) - 1];
    };
    s.medianUs = rank(0.5);
    s.p99Us = rank(0.99);
    s.maxUs = samples.back();
    return s;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<int>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

/// Draw calls or state changes a frame: median and most.
std::string CountJson(std::vector<float>& samples) {
    Spread s = SpreadOf(samples);
    return fmt::format(R"({{"median": {:.0f}, "max": {:.0f}}})", s.medianUs, s.maxUs);
}

// Has no braces around it, so callers can put further fields in the same object.
std::string SpreadJson(const Spread& s) {
    return fmt::format(R"("frames": {}, "medianUs": {:.1f}, "p99Us": {:.1f}, "maxUs": {:.1f})", s.frames,
                       s.medianUs, s.p99Us, s.maxUs);
}

/// The peak resident memory of this process in MB. getrusage's figure carries over through exec the
/// high-water mark of the process that started this one (a 500 MB test runner makes every child
/// read 500 MB), so the kernel's figure for this program's own memory (VmHWM) is read first.
double PeakResidentMb() {
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // Stays -1 when no line matches, which sends the function on to getrusage, as a failed
        // open does.
        long kb = -1;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) {
                break;
            }
        }
        std::fclose(status);
        if (kb >= 0) {
            return static_cast<double>(kb) / 1024.0;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

// The reserved capacity doubles as the sampling limit in EndFrame, so these four vectors must get
// the same room. The load and completion lists may grow past their 64.
RunStats::RunStats(long expectedFrames) {
    size_t room = static_cast<size_t>(expectedFrames >= 0 ? expectedFrames : UNLIMITED_RUN_SAMPLES);
    _frameUs.reserve(room);
    _frameSceneOf.reserve(room);
    _drawCalls.reserve(room);
    _stateChanges.reserve(room);
    _loads.reserve(64);
    _completions.reserve(64);
}

bool RunStats::IsLevelScene(const std::string& name) {
    constexpr std::string_view PREFIX = "Level";
    // "Level12" passes; "Level" alone, "Level7b" and "LevelStart" do not.
    return name.size() > PREFIX.size() && name.compare(0, PREFIX.size(), PREFIX) == 0 &&
           std::all_of(name.begin() + PREFIX.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Must precede the first load: outside a frame, OnSceneLoaded measures from this reading.
void RunStats::BeginInitialLoad() {
    _loadStart = Clock::now();
}

void RunStats::BeginFrame(int sceneIndex) {
    _inFrame = true;
    _loadedThisFrame = false;
    _frameScene = sceneIndex;
    _frameStart = Clock::now();
    // Gives a frame that draws nothing a valid mark, so that a load at its end counts from the
    // frame's start.
    _renderEnd = _frameStart;
}

void RunStats::OnRender() {
    _renderEnd = Clock::now();
}

void RunStats::OnSceneLoaded(engine::Scene& scene) {
    Clock::time_point now = Clock::now();
    if (_inFrame) {
        // Loaded at the end of this frame: everything after its drawing was the load.
        _loadStart = _renderEnd;
        _loadedThisFrame = true;
    }
    if (_awaitingFirstFrame && !_loads.empty()) {
        // Replaced before it ever ran a frame: its time ends where the next load starts.
        _loads.back().loadMs = Ms(_loadStart - _firstFrameLoadStart);
    }
    // Past the limit the load is not recorded and nothing is left waiting, so that EndFrame does
    // not overwrite the time of the last entry kept.
    bool kept = _loads.size() < LOADS_KEPT;
    if (kept) {
        Load load;
        load.index = scene.BuildIndex();
        load.name = scene.Name();
        load.buildMs = Ms(now - _loadStart);
        load.startup = !_inFrame;
        _loads.push_back(std::move(load));
    }
    _awaitingFirstFrame = kept;
    _firstFrameLoadStart = _loadStart;
}

void RunStats::EndFrame() {
    Clock::time_point end = Clock::now();
    _inFrame = false;
    // If drawing ends at 6 ms and a load at 90 ms, this frame's sample is 6 ms and the build 84
    // ms. If the new scene's first frame ends at 110 ms, its load time is 104 ms.
    Clock::time_point stepEnd = _loadedThisFrame ? _renderEnd : end;
    // The frame that performed the load still belonged to the old scene, so the entry is closed
    // one frame later.
    if (_awaitingFirstFrame && !_loadedThisFrame && !_loads.empty()) {
        // This was the first frame of the scene loaded last.
        _loads.back().loadMs = Ms(end - _firstFrameLoadStart);
        _awaitingFirstFrame = false;
    }
    // Stopping at the capacity means push_back never reallocates during the run.
    if (_frameUs.size() < _frameUs.capacity()) {
        _frameUs.push_back(
            static_cast<float>(std::chrono::duration<double, std::micro>(stepEnd - _frameStart).count()));
        // Limited to what an int16_t holds; -1 remains possible.
        _frameSceneOf.push_back(static_cast<int16_t>(std::clamp(_frameScene, -1, 32767)));
        if (_render) {
            _drawCalls.push_back(static_cast<float>(_render->drawCalls));
            _stateChanges.push_back(static_cast<float>(_render->stateChanges));
        }
    } else {
        ++_unsampled;
    }
}

void RunStats::RecordCompletion(int sceneIndex, long frame, uint64_t stateHash) {
    _completions.push_back({sceneIndex, frame, stateHash});
}

bool RunStats::Write(const std::string& path, long frames, uint64_t stateHash, std::string& error) const {
    std::map<int, std::string> names;
    for (const Load& load : _loads) {
        // emplace keeps the first name seen for an index, so reloading a scene changes nothing.
        names.emplace(load.index, load.name);
    }
    std::vector<float> level, levelDraws, levelChanges;
    std::map<int, std::vector<float>> byScene, drawsByScene, changesByScene;
    // The counters share the index of the frame times, so they are used only if every sampled
    // frame has them. Counters set after the first samples would leave the lists unequal and the
    // pairs shifted.
    const bool drawn = _render && _drawCalls.size() == _frameUs.size();
    for (size_t i = 0; i < _frameUs.size(); ++i) {
        int scene = _frameSceneOf[i];
        byScene[scene].push_back(_frameUs[i]);
        if (drawn) {
            drawsByScene[scene].push_back(_drawCalls[i]);
            changesByScene[scene].push_back(_stateChanges[i]);
        }
        auto name = names.find(scene);
        // A scene without a recorded load has no name and is left out of the level figures.
        if (name != names.end() && IsLevelScene(name->second)) {
            level.push_back(_frameUs[i]);
            if (drawn) {
                levelDraws.push_back(_drawCalls[i]);
                levelChanges.push_back(_stateChanges[i]);
            }
        }
    }
    double peakMb = PeakResidentMb();

    std::string out = "{\n";
    // The hash is written as a string because many JSON readers hold numbers as doubles, which
    // cannot carry all 64 bits.
    out += fmt::format("  \"frames\": {},\n  \"hash\": \"{:016x}\",\n  \"peakMB\": {:.1f},\n", frames,
                       stateHash, peakMb);
    out += fmt::format("  \"unsampledFrames\": {},\n", _unsampled);
    out += "  \"completions\": [";
    for (size_t i = 0; i < _completions.size(); ++i) {
        const Completion& c = _completions[i];
        out += fmt::format(R"({}{{"index": {}, "frame": {}, "hash": "{:016x}"}})",
                           i == 0 ? "\n    " : ",\n    ", c.sceneIndex, c.frame, c.hash);
    }
    out += _completions.empty() ? "],\n" : "\n  ],\n";
    out += "  \"levelFrames\": {" + SpreadJson(SpreadOf(level));
    if (drawn) {
        out += ", \"drawCalls\": " + CountJson(levelDraws) + ", \"stateChanges\": " + CountJson(levelChanges);
    }
    out += "},\n";
    out += "  \"loads\": [";
    for (size_t i = 0; i < _loads.size(); ++i) {
        const Load& l = _loads[i];
        // A load whose scene never finished a frame has no load time yet, so its build time stands
        // in.
        out += fmt::format(
            R"({}{{"index": {}, "name": {}, "startup": {}, "buildMs": {:.3f}, "loadMs": {:.3f}}})",
            i == 0 ? "\n    " : ",\n    ", l.index, JsonString(l.name), l.startup, l.buildMs,
            l.loadMs < 0 ? l.buildMs : l.loadMs);
    }
    out += "\n  ],\n  \"scenes\": [";
    bool first = true;
    // Not const, because SpreadOf sorts each list in place. The map yields the scenes by rising
    // index.
    for (auto& [index, samples] : byScene) {
        auto name = names.find(index);
        std::string render;
        if (drawn) {
            render = ", \"drawCalls\": " + CountJson(drawsByScene[index]) +
                     ", \"stateChanges\": " + CountJson(changesByScene[index]);
        }
        out += fmt::format(R"({}{{"index": {}, "name": {}, {}{}}})", first ? "\n    " : ",\n    ", index,
                           JsonString(name == names.end() ? "" : name->second), SpreadJson(SpreadOf(samples)),
                           render);
        first = false;
    }
    out += "\n  ]\n}\n";

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = fmt::format("--stats {}: cannot write the file", path);
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered data may fail only at that point.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = fmt::format("--stats {}: writing the file failed", path);
    }
    return ok;
}

} // namespace app
