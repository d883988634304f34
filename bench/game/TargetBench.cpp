// Budget: the targets' per-frame work (every beacon's pulse and arrival check, the next-obstacle
// choice and the edge arrow's projection and placement) adds at most 5 µs to a level frame and
// allocates nothing per frame.

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/targets/NextObstacleBeacon.h"
#include "game/targets/TargetArrow.h"
#include "game/targets/TargetBeacon.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <glm/gtc/quaternion.hpp>
#include <vector>

using namespace engine;

namespace {

struct Targets {
    std::vector<game::NextObstacleBeacon*> next;
    game::TargetArrow* arrow = nullptr;
};

Targets FindTargets(World& world) {
    Targets t;
    world.ForEachObject([&](GameObject& o) {
        if (auto* n = o.GetComponent<game::NextObstacleBeacon>()) {
            t.next.push_back(n);
        }
        if (auto* a = o.GetComponent<game::TargetArrow>()) {
            t.arrow = a;
        }
    });
    return t;
}

/// One frame's worth of the targets' work in a started level (build index range(0)), the camera
/// looking down the road (range(1) 0) or turned round so that the arrow is placed (1).
void BM_TargetsFrameWork(benchmark::State& state) {
    auto scripted = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource* input = scripted.get();
    bench_support::BenchGameWorld game(std::move(scripted));
    World& world = *game.world;
    world.LoadSceneImmediate(static_cast<int>(state.range(0)));
    bench_support::TapStartPanel(*input, world);
    for (int i = 0; i < 60; ++i) {
        world.Frame(1.0 / 60.0);
    }
    Targets targets = FindTargets(world);
    if (!targets.arrow || game::TargetBeacon::Live().empty()) {
        state.SkipWithError("the level has no arrow or no beacon");
        return;
    }
    if (state.range(1) == 1) {
        Transform& camera = Camera::Main()->GetTransform();
        camera.SetRotation(camera.Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    }
    auto work = [&] {
        for (game::NextObstacleBeacon* n : targets.next) {
            n->OnTick();
        }
        for (game::TargetBeacon* b : game::TargetBeacon::Live()) {
            b->OnTick();
        }
        targets.arrow->OnLateTick();
    };
    for (int i = 0; i < 100; ++i) {
        work();
    }
    if (state.range(1) == 1 && !targets.arrow->Shown()) {
        state.SkipWithError("turned round, the arrow should point back at the target");
        return;
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        work();
    }
    const uint64_t allocated = allocations.Count(); // before the counters, which allocate
    state.counters["allocs/frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["beacons"] = static_cast<double>(game::TargetBeacon::Live().size());
    state.counters["arrow shown"] = targets.arrow->Shown() ? 1 : 0;
}
// Level 6 (crane), 12 (drone), 16 (ramp, dusk), 20 (night, drone and four obstacles).
BENCHMARK(BM_TargetsFrameWork)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({14, 1})
    ->Args({18, 1})
    ->Args({22, 0})
    ->Args({22, 1})
    ->Unit(benchmark::kMicrosecond);

/// Whole level frames (level 6 driving to the crane and waiting there) with the targets switched
/// off (range(0) 0) and on (1): the difference is what they add to a frame, rendering aside.
void BM_TargetsLevelFrame(benchmark::State& state) {
    auto scripted = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource* input = scripted.get();
    bench_support::BenchGameWorld game(std::move(scripted));
    World& world = *game.world;
    world.LoadSceneImmediate(8);
    if (state.range(0) == 0) {
        Targets targets = FindTargets(world);
        for (game::NextObstacleBeacon* n : targets.next) {
            n->GetGameObject().SetActive(false);
        }
        std::vector<game::TargetBeacon*> live = game::TargetBeacon::Live();
        for (game::TargetBeacon* b : live) {
            b->GetGameObject().SetActive(false);
        }
        targets.arrow->GetGameObject().SetActive(false);
    }
    bench_support::TapStartPanel(*input, world);
    for (int i = 0; i < 400; ++i) { // to the pick-up, where the vehicle waits
        world.Frame(1.0 / 60.0);
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TargetsLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
