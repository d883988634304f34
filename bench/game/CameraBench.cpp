// Budgets: the carry framing adds at most 5 µs to a level frame and allocates nothing per frame:
// timed alone (its own step, which is all a frame gains from it) with the vehicle on the crane's
// claw and swinging, and the whole carrying frame for its allocations.

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "game/controls/UISteeringWheel.h"
#include "game/effects/CMCarryFraming.h"
#include "game/machines/crane/CraneStateManager.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int CRANE_OVER_CHASM = 8;

/// The crane level with the vehicle picked where it stands and the crane swinging; null (and the
/// benchmark skipped) when the crane did not take it.
game::CMCarryFraming* CarryingCraneLevel(bench_support::BenchGameWorld& g, benchmark::State& state) {
    g.world->LoadSceneImmediate(CRANE_OVER_CHASM);
    g.world->Frame(1.0 / 60.0);
    auto* crane = g.world->ActiveScene()->Find("Crane")->GetComponentInChildren<game::CraneStateManager>();
    g.world->ActiveScene()->Find("Ambulance")->GetTransform().SetPosition({0, 0, 16.52f});
    for (int i = 0; i < 20; ++i) {
        g.world->Frame(1.0 / 60.0);
    }
    crane->CurrentState()->OnButtonPress(*crane);
    for (int i = 0; i < 60; ++i) {
        g.world->Frame(1.0 / 60.0);
    }
    auto* framing = g.world->ActiveScene()->Find("CameraRig/CarryCam")->GetComponent<game::CMCarryFraming>();
    if (crane->CurrentState() != &crane->LoadedState || !framing || !framing->IsFraming()) {
        state.SkipWithError("the crane did not pick the vehicle, or the framing did not start");
        return nullptr;
    }
    return framing;
}

void Swing(int frame) {
    game::OnSteeringWheelRotatedEventArgs args;
    args.rotationDir = (frame / 120) % 2 == 0 ? game::RotationDir::Left : game::RotationDir::Right;
    game::UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, args);
}

/// The framing's own step while carrying: finding the carrier, the fit of nine points, the clearance
/// and the damping.
void BM_CarryFramingStep(benchmark::State& state) {
    bench_support::BenchGameWorld g;
    game::CMCarryFraming* framing = CarryingCraneLevel(g, state);
    if (!framing) {
        return;
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        framing->Step(1.0f / 60.0f);
    }
    state.counters["allocs/step"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CarryFramingStep)->Unit(benchmark::kMicrosecond);

/// A whole frame of the crane level with the framing live, swinging: allocations per frame.
void BM_CarryFramingFrame(benchmark::State& state) {
    bench_support::BenchGameWorld g;
    if (!CarryingCraneLevel(g, state)) {
        return;
    }
    int frames = 0;
    for (int i = 0; i < 60; ++i) {
        Swing(frames++);
        g.world->Frame(1.0 / 60.0);
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        Swing(frames++);
        g.world->Frame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CarryFramingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
