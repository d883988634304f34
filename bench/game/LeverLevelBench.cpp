// Budget: a lever level headless with the 3D lever dragged every frame ≤ 40 µs per frame (median)
// and no heap allocation per frame. Level 4 turns the rotating bridge with every drag frame; level 5
// lifts its gate arm with it while the road section turns on its own rhythm.

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/controls/UILever.h"
#include "game/player/PlayerPathFollower.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

using namespace engine;

namespace {

// Where the dashboard's lever lies on the 1080×1920 headless screen, and its knob's travel.
constexpr float LEVER_X = 540.0f;
constexpr float LEVER_Y = 288.0f;
constexpr float KNOB_TRAVEL = 96.0f;

void BM_LeverLevelFrame(benchmark::State& state) {
    auto scripted = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource* input = scripted.get();
    bench_support::BenchGameWorld game(std::move(scripted));
    World& world = *game.world;
    world.LoadSceneImmediate(static_cast<int>(state.range(0)));
    // Start as the player does, with a tap on the start panel, which then gets out of the way.
    bench_support::TapStartPanel(*input, world);
    world.Frame(1.0 / 60.0);
    input->SetPointer({LEVER_X, LEVER_Y});
    input->SetButton(0, true); // the press lands on the lever; every later frame is a drag frame
    auto* follower = world.ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>();
    auto dragTo = [&](int frame) {
        // Back and forth between a quarter and the right end of the lever, a pixel a frame.
        int phase = frame % 200;
        float offset = static_cast<float>(phase < 100 ? phase : 200 - phase) / 100.0f;
        input->SetPointer({LEVER_X + KNOB_TRAVEL * (offset * 1.5f - 0.5f), LEVER_Y});
    };
    auto restart = [&] {
        // Back to the start before the vehicle reaches the gap.
        follower->GetTransform().SetPosition({0, 0, 0});
        follower->SetNewPath(follower->Path(), engine::PathEndMode::Stop);
    };
    // Warm up over five runs up the road and six turns of the rotating road: pools, first frames,
    // tween slots, the coins taken and the physics pairs the moving parts meet.
    for (int i = 0; i < 1200; ++i) {
        dragTo(i);
        world.Frame(1.0 / 60.0);
        if (i % 240 == 239) {
            restart();
        }
    }
    int leverEvents = 0;
    Subscription counting = game::UILever::OnLeverPushed.Subscribe(
        [&](game::UILever*, const game::OnLeverPushedEventArgs&) { ++leverEvents; });
    std::vector<double> frameTimes;
    frameTimes.reserve(1 << 20);
    bench_support::AllocationScope allocations;
    int frames = 0;
    for (auto _ : state) {
        dragTo(frames);
        auto start = std::chrono::steady_clock::now();
        world.Frame(1.0 / 60.0);
        frameTimes.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (++frames == 240) {
            state.PauseTiming();
            restart();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    // Every frame is a drag frame: proof that the lever really moved the level's obstacle.
    state.counters["lever_events/frame"] =
        static_cast<double>(leverEvents) / static_cast<double>(state.iterations());
    bench_support::ReportFrameTimes(state, frameTimes);
}
BENCHMARK(BM_LeverLevelFrame)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace
