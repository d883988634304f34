// Budgets: the first level headless with the vehicle driving ≤ 30 µs per frame and no heap
// allocation per frame; the level played from its recorded solution ≤ 40 µs per frame (median);
// loading the level ≤ 25 ms.

#include "engine/EngineSubsystems.h"
#include "engine/core/World.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Preferences.h"
#include "game/flow/GameManager.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <random>

using namespace engine;

namespace {

constexpr int LEVEL_1 = 3;

using GameWorld = bench_support::BenchGameWorld;

void BM_Level1Load(benchmark::State& state) {
    GameWorld g;
    for (auto _ : state) {
        g.world->LoadSceneImmediate(LEVEL_1);
        state.PauseTiming();
        g.world->Frame(1.0 / 60.0); // let the previous copy settle before the next load
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(g.world->ActiveScene()->ObjectCount());
}
BENCHMARK(BM_Level1Load)->Unit(benchmark::kMillisecond);

/// The first load in a fresh world: every prefab and data asset is read and parsed too.
void BM_Level1LoadCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<GameWorld>();
        state.ResumeTiming();
        g->world->LoadSceneImmediate(LEVEL_1);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level1LoadCold)->Unit(benchmark::kMillisecond);

void BM_Level1DrivingFrame(benchmark::State& state) {
    GameWorld g;
    g.world->LoadSceneImmediate(LEVEL_1);
    g.world->Frame(1.0 / 60.0);
    game::GameManager::Instance()->LevelStart();
    for (int i = 0; i < 30; ++i) {
        g.world->Frame(1.0 / 60.0); // warm up: pools, first frames, tween slots
    }
    bench_support::AllocationScope allocations;
    const uint64_t physicsBefore = PhysicsWorld::LibraryAllocationCount();
    int frames = 0;
    for (auto _ : state) {
        g.world->Frame(1.0 / 60.0);
        if (++frames == 240) {
            // Back to the start of the road before the vehicle reaches the bridge's brake.
            state.PauseTiming();
            bench_support::PutVehicleBackAtRoadStart(*g.world);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    // The physics library's own allocator (malloc, not operator new), counted apart.
    state.counters["physics_allocs/frame"] =
        static_cast<double>(PhysicsWorld::LibraryAllocationCount() - physicsBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level1DrivingFrame)->Unit(benchmark::kMicrosecond);

/// The whole recorded solution, from boot to the next level; reports the median frame.
void BM_Level1SolutionReplay(benchmark::State& state) {
    std::vector<double> frameTimes;
    for (auto _ : state) {
        state.PauseTiming();
        auto replay = std::make_unique<ReplayInputSource>();
        std::string error;
        if (!replay->Load(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/level1-solution.replay.json",
                          error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        size_t count = replay->FrameCount();
        GameWorld g(std::move(replay));
        g.prefs->DeleteAll(); // a fresh install: boot, splash, level
        g.world->LoadSceneImmediate(0);
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i) {
            auto start = std::chrono::steady_clock::now();
            g.world->Frame(1.0 / 60.0);
            frameTimes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        g.world.reset();
        state.ResumeTiming();
    }
    bench_support::ReportFrameTimes(state, frameTimes);
    state.counters["frames"] =
        static_cast<double>(frameTimes.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level1SolutionReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
