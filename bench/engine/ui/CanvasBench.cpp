#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventRouter.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

// A game-like canvas of 500 elements: 50 panels of 9 children (images and labels), plus one
// full-screen backdrop, laid out and hit-tested once per iteration as the pointer phase does.
void BM_CanvasLayoutAndHitTest(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Screen::SetSize(1080, 1920);
    {
        engine::World world;
        world.CreateScene("Bench");
        engine::GameObject* root = world.CreateObject("Canvas");
        root->AddComponent<engine::Canvas>();
        int count = 0;
        auto add = [&](engine::GameObject* parent, glm::vec2 anchor, glm::vec2 size, bool text) {
            engine::GameObject* go = world.CreateObject("E");
            go->GetTransform().SetParent(&parent->GetTransform(), false);
            auto* rt = go->AddComponent<engine::RectTransform>();
            rt->SetAnchorMin(anchor);
            rt->SetAnchorMax(anchor);
            rt->SetSizeDelta(size);
            if (text) {
                go->AddComponent<engine::Text>()->SetRaycastTarget(false);
            } else {
                go->AddComponent<engine::Image>();
            }
            ++count;
            return go;
        };
        add(root, {0.5f, 0.5f}, {1080, 1920}, false);
        for (int p = 0; p < 50; ++p) {
            engine::GameObject* panel =
                add(root, {(p % 5) / 5.0f + 0.1f, (p / 5) / 10.0f + 0.05f}, {200, 180}, false);
            for (int c = 0; c < 9; ++c) {
                add(panel, {(c % 3) / 3.0f + 0.15f, (c / 3) / 3.0f + 0.15f}, {50, 40}, c % 2 == 1);
            }
        }
        engine::UIEventRouter router;
        // Warm up: the element list reaches its size, transforms settle.
        router.UpdateLayout();
        glm::vec2 pointer(333, 777);
        benchmark::DoNotOptimize(router.HitTest(pointer));
        uint64_t allocations = 0;
        for (auto _ : state) {
            bench_support::AllocationScope scope;
            router.UpdateLayout();
            benchmark::DoNotOptimize(router.HitTest(pointer));
            allocations += scope.Count();
        }
        state.counters["elements"] = count;
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }
    engine::Screen::Reset();
}
BENCHMARK(BM_CanvasLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
