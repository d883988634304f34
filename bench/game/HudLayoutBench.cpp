// Budget: the shipped HUD laid out again after the screen changes shape (a phone turned, a window
// resized) ≤ 0.5 ms, with no heap allocation once its element list has grown to size.

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "game/ui/DashboardFit.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int LEVEL_1 = 3;

/// Level 1's HUD with its dashboard, the shop's cards and the panels all open (the most the canvas
/// ever holds at once), laid out at each of five screen shapes in turn: every iteration is a new size.
void BM_HudRelayoutAtNewSize(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    {
        bench_support::BenchGameWorld g;
        g.world->LoadSceneImmediate(LEVEL_1);
        g.world->Frame(1.0 / 60.0);
        for (const char* path :
             {"HUD/Dashboard2D", "HUD/VehicleMenu", "HUD/CompletePanel/Panel", "HUD/Pause/Panel"}) {
            if (GameObject* o = g.world->ActiveScene()->Find(path)) {
                o->SetActive(true);
            }
        }
        std::vector<game::DashboardFit*> fits;
        g.world->ForEachObject([&](GameObject& o) {
            if (auto* fit = o.GetComponent<game::DashboardFit>(); fit && o.ActiveInHierarchy()) {
                fits.push_back(fit);
            }
        });
        const glm::ivec2 shapes[] = {{540, 960}, {720, 1600}, {1080, 2520}, {960, 540}, {1920, 1080}};
        auto layout = [&](int i) {
            const glm::ivec2 s = shapes[i % 5];
            Screen::SetSize(s.x, s.y);
            size_t elements = 0;
            for (Canvas* canvas : Canvas::AllCanvases()) {
                canvas->UpdateLayout();
                elements += canvas->Elements().size();
            }
            for (game::DashboardFit* fit : fits) {
                fit->Fit();
            }
            return elements;
        };
        size_t elements = 0;
        for (int i = 0; i < 5; ++i) {
            elements = std::max(elements, layout(i)); // warm up: element lists reach their size
        }
        uint64_t allocations = 0;
        int i = 0;
        for (auto _ : state) {
            bench_support::AllocationScope scope;
            benchmark::DoNotOptimize(layout(i++));
            allocations += scope.Count();
        }
        state.counters["elements"] = static_cast<double>(elements);
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }
    Screen::Reset();
}
BENCHMARK(BM_HudRelayoutAtNewSize)->Unit(benchmark::kMicrosecond);

} // namespace
