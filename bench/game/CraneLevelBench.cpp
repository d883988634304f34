// Budgets: the crane's fan rebuilt every frame allocates nothing in steady state; a crane level
// frame headless ≤ 60 µs (median), the vehicle driving, braking, carried and swung, dropped and
// driving on to the finish.

#include "engine/EngineSubsystems.h"
#include "engine/core/World.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/MeshFilter.h"
#include "game/controls/UISteeringWheel.h"
#include "game/machines/crane/CraneClawVisualEffect.h"
#include "game/machines/crane/CraneStateManager.h"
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

constexpr int CRANE_OVER_CHASM = 8;

using GameWorld = bench_support::BenchGameWorld;

/// One rebuild of a 16-ray fan over the ground: 16 rays, the mesh refilled in place.
void BM_CraneFanRebuild(benchmark::State& state) {
    GameWorld g;
    g.world->CreateScene("Fan");
    GameObject* ground = g.world->CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -3, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    GameObject* object = g.world->CreateObject("Fan");
    object->SetActive(false);
    auto* filter = object->AddComponent<MeshFilter>();
    auto* fan = object->AddComponent<game::CraneClawVisualEffect>();
    fan->_effectDirection = game::CraneClawVisualEffect::EffectDirection::Down;
    fan->_meshResolution = static_cast<int>(state.range(0));
    fan->_viewMeshFilter = filter;
    object->SetActive(true);
    g.world->Frame(1.0 / 60.0);
    g.world->Frame(1.0 / 60.0);
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        fan->DrawMesh();
    }
    state.counters["allocs/rebuild"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CraneFanRebuild)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

/// The crane level's frame while the vehicle hangs under the claw and the wheel swings the crane
/// back and forth: the fan, the crane's ray, the carried body and the chase camera every frame.
void BM_CraneCarryingFrame(benchmark::State& state) {
    GameWorld g;
    g.world->LoadSceneImmediate(CRANE_OVER_CHASM);
    g.world->Frame(1.0 / 60.0);
    auto* crane = g.world->ActiveScene()->Find("Crane")->GetComponentInChildren<game::CraneStateManager>();
    GameObject* car = g.world->ActiveScene()->Find("Ambulance");
    // Pick the vehicle where it stands, without driving there.
    car->GetTransform().SetPosition({0, 0, 16.52f});
    for (int i = 0; i < 20; ++i) {
        g.world->Frame(1.0 / 60.0);
    }
    crane->CurrentState()->OnButtonPress(*crane);
    for (int i = 0; i < 60; ++i) {
        g.world->Frame(1.0 / 60.0);
    }
    if (crane->CurrentState() != &crane->LoadedState) {
        state.SkipWithError("the crane did not pick the vehicle");
        return;
    }
    auto swing = [](game::RotationDir direction) {
        game::OnSteeringWheelRotatedEventArgs args;
        args.rotationDir = direction;
        game::UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
    };
    for (int i = 0; i < 60; ++i) { // warm up
        swing(game::RotationDir::Right);
        g.world->Frame(1.0 / 60.0);
    }
    bench_support::AllocationScope allocations;
    int frames = 0;
    for (auto _ : state) {
        swing((frames++ / 120) % 2 == 0 ? game::RotationDir::Left : game::RotationDir::Right);
        g.world->Frame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CraneCarryingFrame)->Unit(benchmark::kMicrosecond);

/// The level's recorded solution from its start to the next level; reports the median frame.
void BM_CraneLevelSolutionReplay(benchmark::State& state) {
    std::vector<double> frameTimes;
    for (auto _ : state) {
        state.PauseTiming();
        auto replay = std::make_unique<ReplayInputSource>();
        std::string error;
        if (!replay->Load(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/level6-solution.replay.json",
                          error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        size_t count = replay->FrameCount();
        GameWorld g(std::move(replay));
        g.world->LoadSceneImmediate(CRANE_OVER_CHASM);
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i) {
            auto start = std::chrono::steady_clock::now();
            g.world->Frame(1.0 / 60.0);
            frameTimes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        if (g.world->ActiveScene()->BuildIndex() == CRANE_OVER_CHASM) {
            state.SkipWithError("the solution did not complete the level");
            return;
        }
        g.world.reset();
        state.ResumeTiming();
    }
    bench_support::ReportFrameTimes(state, frameTimes);
    state.counters["frames"] =
        static_cast<double>(frameTimes.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CraneLevelSolutionReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
