#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <vector>

using namespace engine;

namespace {

class Gauge : public Component {
public:
    float value = 0.0f;
};

constexpr int TWEEN_COUNT = 10000;
constexpr float FRAME = 1.0f / 60.0f;

/// Runs `state` over one frame of the runner at a time and reports heap allocations per frame.
void RunFrames(benchmark::State& state, TweenRunner& runner) {
    runner.Update(FRAME); // every tween captures its start value once, outside the measurement
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Counted around the update only: the benchmark library allocates when its loop starts.
        bench_support::AllocationScope scope;
        runner.Update(FRAME);
        allocations += scope.Count();
    }
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["tweens"] = double(runner.ActiveCount());
    if (allocations != 0) {
        state.SkipWithError("the tween update allocated");
    }
}

/// 10,000 endless local-position tweens (the default ease), one per object.
void BM_TweenRunnerMoveLocal10k(benchmark::State& state) {
    World world;
    world.CreateScene("Bench");
    TweenRunner& runner = world.AddSubsystem<TweenRunner>();
    runner.Reserve(TWEEN_COUNT);
    for (int i = 0; i < TWEEN_COUNT; ++i) {
        GameObject* go = world.CreateObject("Mover");
        Tweens::MoveLocalX(go->GetTransform(), 10.0f, 1.0f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, runner);
}
BENCHMARK(BM_TweenRunnerMoveLocal10k)->Unit(benchmark::kMicrosecond);

/// 10,000 endless tweens of mixed kinds and eases: rotation, scale, world position, a float.
void BM_TweenRunnerMixed10k(benchmark::State& state) {
    World world;
    world.CreateScene("Bench");
    TweenRunner& runner = world.AddSubsystem<TweenRunner>();
    runner.Reserve(TWEEN_COUNT);
    for (int i = 0; i < TWEEN_COUNT; ++i) {
        GameObject* go = world.CreateObject("Mover");
        Transform& t = go->GetTransform();
        float duration = 1.0f + 0.001f * i;
        TweenHandle h;
        switch (i % 4) {
        case 0:
            h = Tweens::RotateLocal(t, glm::vec3(0, 180, 0), duration);
            break;
        case 1:
            h = Tweens::ScaleLocalUniform(t, 2.0f, duration);
            break;
        case 2:
            h = Tweens::Move(t, glm::vec3(1, 2, 3), duration);
            break;
        default: {
            Gauge* g = go->AddComponent<Gauge>();
            h = Tweens::To(
                *g, [g] { return g->value; }, [g](float v) { g->value = v; }, 1.0f, duration);
            break;
        }
        }
        h.SetEase(static_cast<Ease>(i % EASE_COUNT)).SetLoops(-1, LoopType::Restart);
    }
    RunFrames(state, runner);
}
BENCHMARK(BM_TweenRunnerMixed10k)->Unit(benchmark::kMicrosecond);

} // namespace
