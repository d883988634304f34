#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventRouter.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

engine::GameObject* AddElement(engine::World& world, engine::GameObject* parent, glm::vec2 anchor,
                               glm::vec2 size, bool text) {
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
    return go;
}

// 1 backdrop + 50 panels of 9 children (images and labels) = 500 elements.
int BuildCanvas(engine::World& world) {
    engine::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>();
    int count = 1;
    AddElement(world, root, {0.5f, 0.5f}, {1080, 1920}, false);
    for (int p = 0; p < 50; ++p) {
        engine::GameObject* panel =
            AddElement(world, root, {(p % 5) / 5.0f + 0.1f, (p / 5) / 10.0f + 0.05f}, {200, 180}, false);
        ++count;
        for (int c = 0; c < 9; ++c) {
            AddElement(world, panel, {(c % 3) / 3.0f + 0.15f, (c / 3) / 3.0f + 0.15f}, {50, 40}, c % 2 == 1);
            ++count;
        }
    }
    return count;
}

// A game-like canvas of 500 elements: 50 panels of 9 children (images and labels), plus one
// full-screen backdrop, laid out and hit-tested once per iteration as the pointer phase does.
void BM_CanvasLayoutAndHitTest(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Screen::SetSize(1080, 1920);
    {
        engine::World world;
        world.CreateScene("Bench");
        const int count = BuildCanvas(world);
        engine::UIEventRouter router;
        // Warm up: the element list reaches its size, transforms settle.
        router.UpdateLayout();
        // Between two panel columns: only the backdrop (the first element) is under it, so the hit test
        // walks the whole list.
        glm::vec2 pointer(216, 777);
        if (router.HitTest(pointer) != engine::Canvas::AllCanvases().front()->Elements().front().Get()) {
            state.SkipWithError("the pointer should hit only the backdrop");
        }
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

// The input system's whole frame over the same canvas: sampling, axes, layout and routing, with
// the pointer pressing, dragging and releasing in turn.
void BM_InputFrameOverCanvas(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Screen::SetSize(1080, 1920);
    {
        engine::World world;
        world.CreateScene("Bench");
        BuildCanvas(world);
        auto source = std::make_unique<engine::ScriptedInputSource>();
        engine::ScriptedInputSource* script = source.get();
        auto& input = world.AddSubsystem<engine::InputSystem>(std::move(source));
        script->SetKey(engine::KeyCode::D, true);
        auto frame = [&](int i) {
            script->SetButton(0, i % 4 != 3); // down, drag, drag, up
            script->SetPointer({212.0f + (i % 4) * 2.0f, 777.0f});
            input.OnBeginFrame(1.0 / 60.0);
            input.OnPointerPhase();
        };
        for (int i = 0; i < 8; ++i) {
            frame(i);
        }
        uint64_t allocations = 0;
        int i = 0;
        for (auto _ : state) {
            bench_support::AllocationScope scope;
            frame(i++);
            allocations += scope.Count();
        }
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    }
    engine::Screen::Reset();
}
BENCHMARK(BM_InputFrameOverCanvas)->Unit(benchmark::kMicrosecond);

} // namespace
