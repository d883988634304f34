// Budget: a drone level headless while the loaded drone flies, the 3D wheel turned every frame,
// ≤ 60 µs per frame (median) and no heap allocation per frame. Level 12 flies over a short hop with
// the mark at its end, level 13 over a longer flight with the mark halfway.

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/controls/UISteeringWheel.h"
#include "game/machines/drone/DroneRoadAlignmentIndicator.h"
#include "game/machines/drone/DroneStateManager.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>

using namespace engine;

namespace {

// Where the dashboard's steering wheel lies on the 1080×1920 headless screen, and how far from its
// centre the pointer turns it.
constexpr float WHEEL_X = 910.0f;
constexpr float WHEEL_Y = 288.0f;
constexpr float WHEEL_RADIUS = 80.0f;
constexpr float PI = 3.14159265f;

void BM_DroneLevelFlyingFrame(benchmark::State& state) {
    auto scripted = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource* input = scripted.get();
    bench_support::BenchGameWorld game(std::move(scripted));
    World& world = *game.world;
    world.LoadSceneImmediate(static_cast<int>(state.range(0)));
    bench_support::TapStartPanel(*input, world);
    // The vehicle drives onto the drone and is taken on board.
    auto* drone = world.ActiveScene()->Find("Drone")->GetComponent<game::DroneStateManager>();
    for (int i = 0; i < 600 && drone->CurrentState() != &drone->LoadedState; ++i) {
        world.Frame(1.0 / 60.0);
    }
    if (drone->CurrentState() != &drone->LoadedState) {
        state.SkipWithError("the vehicle never boarded the drone");
        return;
    }
    input->SetPointer({WHEEL_X, WHEEL_Y + WHEEL_RADIUS});
    input->SetButton(0, true); // the press lands on the wheel; every later frame is a drag frame
    float angle = PI / 2;
    auto turn = [&](int frame) {
        // Clockwise for 200 frames (the drone flies out over the mark), then back: 16.7 units
        // either way, so the road part lights up and goes dark again on every flight.
        angle += (frame % 400 < 200 ? -1.0f : 1.0f) * 0.2f;
        input->SetPointer(
            {WHEEL_X + WHEEL_RADIUS * std::cos(angle), WHEEL_Y + WHEEL_RADIUS * std::sin(angle)});
    };
    // Warm up over a few flights out and back: first frames, tween slots, the physics pairs of the
    // moving deck and the alignment mark.
    int frame = 0;
    for (; frame < 1200; ++frame) {
        turn(frame);
        world.Frame(1.0 / 60.0);
    }
    int wheelEvents = 0;
    int lightings = 0;
    auto* indicator = drone->GetComponentInChildren<game::DroneRoadAlignmentIndicator>();
    bool wasAligned = indicator->IsAligned();
    Subscription counting = game::UISteeringWheel::OnSteeringWheelRotated.Subscribe(
        [&](game::UISteeringWheel*, const game::OnSteeringWheelRotatedEventArgs& args) {
            wheelEvents += args.rotationDir != game::RotationDir::None;
        });
    std::vector<double> frameTimes;
    frameTimes.reserve(1 << 20);
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        turn(frame++);
        auto start = std::chrono::steady_clock::now();
        world.Frame(1.0 / 60.0);
        frameTimes.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        lightings += indicator->IsAligned() && !wasAligned;
        wasAligned = indicator->IsAligned();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    // Every frame turns the wheel and the vehicle stays on board: proof that the drone really flew.
    state.counters["wheel_turns/frame"] =
        static_cast<double>(wheelEvents) / static_cast<double>(state.iterations());
    state.counters["lightings"] = lightings;
    state.counters["still_loaded"] = drone->CurrentState() == &drone->LoadedState ? 1 : 0;
    bench_support::ReportFrameTimes(state, frameTimes);
}
BENCHMARK(BM_DroneLevelFlyingFrame)->Arg(14)->Arg(15)->Unit(benchmark::kMicrosecond);

} // namespace
