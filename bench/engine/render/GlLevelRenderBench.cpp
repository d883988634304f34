// Every shipped level drawn by the real renderer under a display (Xvfb) at 540×960, with the level
// started and its vehicle driving. Skipped without DISPLAY.
//
// Budgets: ≤ 120 draw calls per frame in every level (counted, so it holds on any machine); the
// renderer's CPU per frame on Level16 (`renderer_cpu_ms`: this thread's CPU time in gather and
// submit, the GL driver's front end for those calls included, the resolve and present left out)
// ≤ 50 % of what the renderer that drew every sub-mesh and every shadow caster alone took (Xvfb +
// llvmpipe on this machine, 15 cores shared; llvmpipe shades vertices and bins triangles on this
// thread, which a phone's GPU does not). The machine's load moves these figures by 15 %, so the
// ratio is taken by bench/render-compare.py, which runs an old and a new build in turns; the label
// here compares with the old build's figure taken that way. `allocs_per_frame` counts the whole
// frame, the game's own included; the renderer alone allocates nothing (BM_GlRender300Meshes...).

#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/render/gl/RenderTypes.h"
#include "game/flow/GameManager.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

constexpr int FIRST_LEVEL = 3; // build index of Level1
constexpr int LEVELS = 20;
constexpr int DRAW_BUDGET = 120;
constexpr int LEVEL_16 = 18;
constexpr double LEVEL_16_CPU_BEFORE_MS = 4.2; // gather + submit before batching (render-compare.py)

void BM_GlRenderLevel(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under Xvfb");
        return;
    }
    bench_support::BenchGameWorld g(std::make_unique<ScriptedInputSource>());
    World& world = *g.world;
    auto& presentation = world.AddSubsystem<SdlPresentation>(world);
    PresentationSettings settings;
    settings.platform.hidden = true;
    settings.platform.vsync = false;
    settings.platform.width = 540;
    settings.platform.height = 960;
    settings.audio = false;
    settings.haptics = false;
    settings.input = false;
    settings.reportFocus = false;
    std::string error;
    if (!presentation.Open(settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int index = static_cast<int>(state.range(0));
    world.LoadSceneImmediate(index);
    world.Frame(1.0 / 60.0);
    if (auto* manager = game::GameManager::Instance()) {
        manager->LevelStart();
    }
    // Let the vehicle set off and every first-use upload happen before measuring.
    for (int i = 0; i < 30; ++i) {
        presentation.PumpEvents();
        world.Frame(1.0 / 60.0);
    }
    double gather = 0.0, cpu = 0.0, gatherCpu = 0.0, submitCpu = 0.0;
    int maxDraws = 0, maxShadow = 0, maxChanges = 0, triangles = 0, shadowTriangles = 0;
    uint64_t allocations = 0;
    const int scene = world.ActiveSceneIndex();
    for (auto _ : state) {
        presentation.PumpEvents();
        bench_support::AllocationScope scope;
        world.Frame(1.0 / 60.0);
        allocations += scope.Count();
        gather += presentation.GatherMilliseconds();
        cpu += presentation.RenderThreadCpuMilliseconds();
        gatherCpu += presentation.GatherCpuMilliseconds();
        submitCpu += presentation.SubmitCpuMilliseconds();
        const RenderStats& s = presentation.Stats();
        maxDraws = std::max(maxDraws, s.drawCalls);
        maxShadow = std::max(maxShadow, s.shadowDrawCalls);
        maxChanges = std::max(maxChanges, s.stateChanges);
        triangles = std::max(triangles, s.triangles);
        shadowTriangles = std::max(shadowTriangles, s.shadowTriangles);
        if (world.ActiveSceneIndex() != scene) {
            state.SkipWithError("the level ended while being measured");
            break;
        }
    }
    double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["level"] = index - FIRST_LEVEL + 1;
    state.counters["draw_calls"] = maxDraws;
    state.counters["shadow_draws"] = maxShadow;
    state.counters["state_changes"] = maxChanges;
    state.counters["triangles"] = triangles;
    state.counters["shadow_triangles"] = shadowTriangles;
    state.counters["gather_ms"] = gather / n;
    state.counters["render_thread_cpu_ms"] = cpu / n;
    state.counters["gather_cpu_ms"] = gatherCpu / n;
    state.counters["submit_cpu_ms"] = submitCpu / n;
    state.counters["renderer_cpu_ms"] = (gatherCpu + submitCpu) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    if (maxDraws > DRAW_BUDGET) {
        state.SetLabel("over the draw budget");
    } else if (index == LEVEL_16 && (gatherCpu + submitCpu) / n > 0.5 * LEVEL_16_CPU_BEFORE_MS) {
        state.SetLabel("over the renderer CPU budget");
    }
    Screen::Reset();
}
BENCHMARK(BM_GlRenderLevel)
    ->DenseRange(FIRST_LEVEL, FIRST_LEVEL + LEVELS - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

} // namespace
