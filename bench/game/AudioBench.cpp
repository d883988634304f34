// Budgets: a level 1 frame with the sound manager and 8 one-shots started in it ≤ 50 µs (median,
// headless); starting a one-shot allocates nothing once warm; an event reaches the mixer within
// the frame it is raised in (then the device buffer, 1024 frames = 23 ms at 44.1 kHz, plays it).

#include "engine/EngineSubsystems.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl/MixerAudio.h"
#include "engine/platform/sdl/MixerAudioBackend.h"
#include "engine/prefs/Preferences.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/player/PlayerPathFollower.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int LEVEL_1 = 3;

std::string TempPrefs() {
    return bench_support::TempPrefsFolder("clearway-bench-audio-");
}

struct Level {
    Level() {
        Log::SetConsoleEnabled(false);
        World::Settings settings;
        settings.assetsDir = CLEARWAY_ASSETS_DIR;
        world = std::make_unique<World>(settings);
        EngineSubsystems::AddTo(*world);
        world->AddSubsystem<Preferences>(TempPrefs()).SetInt("TotalSceneCount", 4);
        world->LoadBuildList();
        world->LoadSceneImmediate(LEVEL_1);
        world->Frame(1.0 / 60.0);
        game::GameManager::Instance()->LevelStart();
        brake = world->ActiveScene()->Find("Bridge")->GetComponentInChildren<game::BridgeTrigger>(true);
    }
    /// The events of 8 world sounds (brakes at the bridge: a landing would vibrate as well).
    void EightOneShots() {
        for (int i = 0; i < 8; ++i) {
            game::BridgeTrigger::OnCarBraked.Raise(brake);
        }
    }
    void Rewind() {
        auto* follower = world->ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>();
        follower->GetTransform().SetPosition({0, 0, 0});
        follower->SetNewPath(follower->Path(), PathEndMode::Stop);
    }
    std::unique_ptr<World> world;
    game::BridgeTrigger* brake = nullptr;
};

void BM_Level1FrameWithEightOneShots(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 60; ++i) {
        level.EightOneShots();
        level.world->Frame(1.0 / 60.0); // warm up
    }
    std::vector<double> frameTimes;
    frameTimes.reserve(1 << 16);
    bench_support::AllocationScope allocations;
    int frames = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        level.EightOneShots();
        level.world->Frame(1.0 / 60.0);
        if (frameTimes.size() < frameTimes.capacity()) {
            frameTimes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        if (++frames == 240) {
            state.PauseTiming();
            level.Rewind();
            frames = 0;
            state.ResumeTiming();
        }
    }
    std::sort(frameTimes.begin(), frameTimes.end());
    state.counters["median_frame_us"] = frameTimes[frameTimes.size() / 2];
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level1FrameWithEightOneShots)->Unit(benchmark::kMicrosecond);

/// Starting one-shots through the sound manager, event to backend, once warm.
void BM_OneShotStart(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 100; ++i) {
        level.EightOneShots();
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        game::BridgeTrigger::OnCarBraked.Raise(level.brake);
    }
    state.counters["allocs/one-shot"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneShotStart);

/// From raising the brake event to the mixer holding the sound on a channel, with a real SDL mixer
/// (the dummy driver unless SDL_AUDIODRIVER says otherwise).
void BM_EventToMixerLatency(benchmark::State& state) {
    if (!std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    Level level;
    auto mixer = std::make_unique<MixerAudio>();
    std::string error;
    if (!mixer->Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MixerAudio* device = mixer.get();
    level.world->GetSubsystem<AudioSystem>()->SetBackend(
        std::make_unique<MixerAudioBackend>(std::move(mixer)));
    level.EightOneShots(); // the chunks are made on first play
    uint32_t voice = 8;    // the mixer numbers its voices 1, 2, 3…
    std::vector<double> latencies;
    latencies.reserve(1000);
    int refused = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        game::BridgeTrigger::OnCarBraked.Raise(level.brake);
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        ++voice;
        refused += device->ChannelOf(voice) < 0;
        device->Stop(voice); // keep channels free for the next round
        state.ResumeTiming();
    }
    state.counters["refused"] = refused;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["device_buffer_ms"] = 1000.0 * MixerAudio::DEVICE_BUFFER_FRAMES / 44100.0;
}
BENCHMARK(BM_EventToMixerLatency)->Iterations(200);

} // namespace
