// Budget: the main thread's part of saving a changed store (a coin picked up every frame) takes at
// most 0.1 ms in the longest frame; the disk's fsyncs belong to the writer's thread.

#include "engine/prefs/Preferences.h"
#include "engine/prefs/PrefsFileSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Arg 1: frame changes go to the writer's thread (the shipped path). Arg 0: the store writes on
// the main thread (a web build without threads), as every frame did before the writer existed.
void BM_PrefsChangeEveryFrame(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("clearway-bench-prefs-" + std::to_string(std::random_device{}()));
    std::vector<double> spans;
    spans.reserve(1 << 20);
    {
        Preferences prefs(dir.string(), PrefsFileSystem::Posix(), background);
        // About the campaign's store: unlocks, selections, counters and settings.
        for (int i = 0; i < 40; ++i) {
            prefs.SetInt("VehicleUnlockStatusKey" + std::to_string(i), i % 2);
        }
        prefs.SetString("SelectedVehicleAmbulances", "MedicBuggy");
        prefs.Save();
        int coins = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            prefs.SetInt("TotalScore", ++coins);
            prefs.OnEndFrame();
            spans.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    } // the destructor's flush is not a frame
    std::filesystem::remove_all(dir);
    std::sort(spans.begin(), spans.end());
    state.counters["max_save_us"] = spans.empty() ? 0.0 : spans.back();
    state.counters["median_save_us"] = spans.empty() ? 0.0 : spans[spans.size() / 2];
    state.counters["p99_save_us"] = spans.empty() ? 0.0 : spans[spans.size() * 99 / 100];
}
// Ten seconds of frames at 60 a second: ten writes.
BENCHMARK(BM_PrefsChangeEveryFrame)->Arg(1)->Arg(0)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
