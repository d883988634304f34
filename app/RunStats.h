#pragma once

#include "engine/core/Subsystem.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct RenderStats;
}

namespace app {

/// What `--stats FILE` writes at exit: the frame count, the state hash, each scene load's time, the
/// frame step's wall time (median, p99 and max over the frames of level scenes, and per scene) and
/// the process's peak resident memory.
///
/// A load is timed from the end of the requesting frame's drawing (the engine loads synchronously
/// at the end of that frame: the old scene's teardown and the new one's build follow) to the end of
/// the new scene's first frame, whose first-frame calls belong to the load too. The first scene,
/// loaded before the loop, is timed from the start of its load. A frame's step time leaves out a
/// load performed at its end, which is counted as load time instead.
///
/// Added by the app as the world's last subsystem, so that its hooks see the frame after every other
/// subsystem. Every sample goes into buffers reserved up front: no heap allocation per frame.
class RunStats : public engine::Subsystem {
public:
    /// `expectedFrames`: the run's frame limit, or -1 when it has none (then room for about an hour
    /// at 60 frames a second is kept; later frames are counted but not sampled).
    explicit RunStats(long expectedFrames);

    /// The app's first scene load is about to start (before the frame loop).
    void BeginInitialLoad();
    /// Around every World::Frame call of the app's loop; `sceneIndex` is the active scene's when the
    /// frame began.
    void BeginFrame(int sceneIndex);
    void EndFrame();

    void OnRender() override;
    void OnSceneLoaded(engine::Scene& scene) override;

    /// A level was completed in the frame just run: its scene, the frame count and the state hash
    /// then (a solution run goes on to the next level, so the hash at exit says little about it).
    void RecordCompletion(int sceneIndex, long frame, uint64_t stateHash);

    /// Writes the figures as JSON; false with `error` when the file cannot be written.
    bool Write(const std::string& path, long frames, uint64_t stateHash, std::string& error) const;

    /// In a windowed run, the renderer's counters of the last drawn frame: each frame's draw calls and
    /// state changes are then sampled too and written per scene and over the level frames.
    void SetRenderStats(const engine::RenderStats* stats) { _render = stats; }

    /// True for the scenes whose frames are the game's levels ("Level12"), as opposed to the boot,
    /// loading and splash scenes and the sandboxes.
    static bool IsLevelScene(const std::string& name);

private:
    using Clock = std::chrono::steady_clock;

    struct Completion {
        int sceneIndex = -1;
        long frame = 0;
        uint64_t hash = 0;
    };
    std::vector<Completion> _completions;

    struct Load {
        int index = -1;
        std::string name;
        double buildMs = 0.0; ///< to the end of the synchronous build (OnCreate/OnEnable included)
        double loadMs = -1.0; ///< to the end of the new scene's first frame (-1: never ran a frame)
        bool startup = false; ///< the first scene, loaded before the loop: every content file is read cold
    };

    Clock::time_point _frameStart;
    Clock::time_point _renderEnd;
    Clock::time_point _loadStart;
    Clock::time_point _firstFrameLoadStart; ///< the start of the load waiting for its first frame
    bool _inFrame = false;
    bool _loadedThisFrame = false;
    bool _awaitingFirstFrame = false;
    int _frameScene = -1;
    std::vector<float> _frameUs;        ///< one sample a frame
    std::vector<int16_t> _frameSceneOf; ///< the build index each sample belongs to
    const engine::RenderStats* _render = nullptr;
    std::vector<float> _drawCalls;    ///< one sample a frame, with _frameUs (windowed runs)
    std::vector<float> _stateChanges; ///< likewise
    long _unsampled = 0;
    std::vector<Load> _loads;
};

} // namespace app
