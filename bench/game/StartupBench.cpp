// Budgets: a cold start, from an empty process's world to the splash scene's first frame (boot,
// build list, preferences of a fresh install, the splash built and one frame of it), ≤ 150 ms
// headless; the splash scene's build ≤ 5 ms. Every sound of the kit read from the clips the build
// baked costs a fraction of synthesizing them (both are reported, the baked ones must stay under
// a third).

#include "engine/audio/BakedClips.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "support/BenchGameWorld.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace engine;

namespace {

constexpr int SPLASH = 2;

void BM_ColdStartToSplashFirstFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    int frames = 0;
    for (auto _ : state) {
        bench_support::BenchGameWorld g;
        g.prefs->DeleteAll(); // a fresh install
        g.world->LoadSceneImmediate(0);
        frames = 0;
        while (frames < 30 && !(g.world->ActiveScene() && g.world->ActiveScene()->BuildIndex() == SPLASH)) {
            g.world->Frame(1.0 / 60.0);
            ++frames;
        }
        if (frames == 30) {
            state.SkipWithError("the boot scene never reached the splash");
            return;
        }
        g.world->Frame(1.0 / 60.0); // the splash's first frame
        state.PauseTiming();
        // Tearing the world down is not part of starting.
        g.world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames + 1;
}
BENCHMARK(BM_ColdStartToSplashFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SplashSceneBuild(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    bench_support::BenchGameWorld g;
    g.world->LoadSceneImmediate(SPLASH); // its assets are loaded from here on
    for (auto _ : state) {
        g.world->LoadSceneImmediate(SPLASH);
        state.PauseTiming();
        g.world->Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplashSceneBuild)->Unit(benchmark::kMillisecond);

/// Every shipped sound recipe's samples, read from the build's clips (range 1) or synthesized (0).
void BM_KitSounds(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const bool baked = state.range(0) == 1;
    BakedClips::SetFolder(baked ? CLEARWAY_BAKED_SOUNDS_DIR : "");
    size_t samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AssetDatabase db(CLEARWAY_ASSETS_DIR);
        std::vector<const SoundRecipe*> recipes;
        for (const std::string& file : db.ListFiles()) {
            std::string error;
            if (file.starts_with("audio/") && file.ends_with(".asset.json")) {
                if (auto* r = dynamic_cast<const SoundRecipe*>(db.LoadDataAsset(file, error))) {
                    recipes.push_back(r);
                }
            }
        }
        state.ResumeTiming();
        samples = 0;
        for (const SoundRecipe* r : recipes) {
            samples += r->Samples().size();
        }
    }
    BakedClips::SetFolder("");
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_KitSounds)->Arg(0)->Arg(1)->ArgName("baked")->Unit(benchmark::kMillisecond);

} // namespace
