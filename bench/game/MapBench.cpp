// Budgets: the level map loads in ≤ 25 ms (its twenty nodes made from the build list, each level's
// colours read from its scene file), its idle frame stays ≤ 60 µs median headless, and an idle frame
// allocates nothing.

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace engine;

namespace {

/// Half the campaign played: finished nodes with stars, the current one, locked ones.
void MidCampaign(Preferences& prefs) {
    prefs.SetInt("LastPlayedSceneIndex", 13);
    for (int level = 1; level <= 10; ++level) {
        prefs.SetInt("LevelStarsLevel" + std::to_string(level), 1 + level % 3);
    }
}

/// The map's load as the game makes it after a level: the level's shared content is cached, the
/// map's own scene file and the levels' scene files are read and parsed in the load.
void BM_MapLoad(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    bench_support::BenchGameWorld g;
    MidCampaign(*g.prefs);
    const int map = g.world->MenuSceneIndex("map");
    g.world->LoadSceneImmediate(3);
    g.world->Frame(1.0 / 60.0);
    for (auto _ : state) {
        g.world->LoadSceneImmediate(map);
        state.PauseTiming();
        g.world->Frame(1.0 / 60.0); // let the previous copy settle before the next load
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(g.world->ActiveScene()->ObjectCount());
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

/// The map as the first scene of a fresh world (reported, not budgeted: every prefab and data asset
/// the map and the levels' cameras and grounds use is read and parsed too).
void BM_MapLoadCold(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<bench_support::BenchGameWorld>();
        MidCampaign(*g->prefs);
        const int map = g->world->MenuSceneIndex("map");
        state.ResumeTiming();
        g->world->LoadSceneImmediate(map);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapLoadCold)->Unit(benchmark::kMillisecond);

/// The map open and left alone (fade done, nothing scrolling): frame times and allocations.
void BM_MapIdleFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    bench_support::BenchGameWorld g;
    MidCampaign(*g.prefs);
    g.world->LoadSceneImmediate(g.world->MenuSceneIndex("map"));
    for (int i = 0; i < 120; ++i) {
        g.world->Frame(1.0 / 60.0);
    }
    std::vector<double> frameTimes;
    frameTimes.reserve(1 << 20);
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench_support::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        g.world->Frame(1.0 / 60.0);
        const auto end = std::chrono::steady_clock::now();
        allocations += scope.Count();
        if (frameTimes.size() < frameTimes.capacity()) {
            frameTimes.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    bench_support::ReportFrameTimes(state, frameTimes);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
