/*
 * Measures the cost of advancing a full particle system, first by calling its simulation step
 * directly and then through a whole world frame. Both benchmarks take their system from one
 * helper, which fills it with a single burst. The work per step depends on the number of live
 * particles, so the loops check the count after every step and refill the system with the clock
 * stopped if it has changed.
 */
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

// Serves as capacity, burst size and expected count, so the three cannot drift apart.
constexpr int LIVE_PARTICLES = 5000;

/// A system holding 5,000 long-lived particles with every per-particle module in use.
engine::ParticleSystem* MakeFullSystem(engine::World& world, engine::ParticleSimulationSpace space) {
    world.CreateScene("Bench");
    engine::GameObject* go = world.CreateObject("Sparks");
    // Kept inactive while it is set up, so the component is not active with half its settings.
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->SetPlayOnAwake(false);
    ps->SetLooping(false);
    ps->SetDuration(3600.0f);
    // At 1/60 s a step, 3,600 s is 216,000 steps before the particles reach the end of their life.
    ps->SetStartLifetime(3600.0f);
    // With no steady emission, the burst at time 0 is the only source of particles.
    ps->SetRateOverTime(0.0f);
    ps->SetMaxParticles(LIVE_PARTICLES);
    ps->SetBursts({{0.0f, LIVE_PARTICLES}});
    ps->SetShape({engine::ParticleShapeType::Sphere, 0.0f, 1.0f});
    ps->SetStartSpeed(2.0f);
    ps->SetGravityModifier(0.5f);
    ps->SetColorOverLifetime({{1, 0.8f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 0}});
    ps->SetSizeOverLifetime({1.0f, 0.2f});
    ps->SetSimulationSpace(space);
    go->SetActive(true);
    ps->Play();
    // One step lets the burst fire, so the system is already full when the caller gets it.
    ps->Simulate(1.0f / 60.0f);
    return ps;
}

// Old particles are cleared before playback restarts, which leaves room under the maximum for the
// whole burst; the final step then fires it.
void Refill(engine::ParticleSystem& ps) {
    ps.Stop();
    ps.Clear();
    ps.Play();
    ps.Simulate(1.0f / 60.0f);
}

/// One simulation step of 5,000 live particles (budget: 0.25 ms, no heap allocation).
void BM_ParticleSystemSimulate5000(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    // The argument is cast straight to the enum, so the 0 and 1 below depend on the order of its
    // values.
    auto space = static_cast<engine::ParticleSimulationSpace>(state.range(0));
    engine::ParticleSystem* ps = MakeFullSystem(world, space);
    if (ps->ParticleCount() != LIVE_PARTICLES) {
        state.SkipWithError("the burst did not fill the system");
        return;
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        ps->Simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps->Particles().data());
        if (ps->ParticleCount() != LIVE_PARTICLES) {
            state.PauseTiming();
            Refill(*ps);
            state.ResumeTiming();
        }
    }
    // kAvgIterations divides the total by the number of iterations, giving a figure per step.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
    state.counters["particles"] = static_cast<double>(ps->ParticleCount());
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ParticleSystemSimulate5000)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("world_space")
    ->Unit(benchmark::kMicrosecond);

/// A whole headless world frame whose only work is that particle system ticking.
void BM_ParticleSystemWorldFrame5000(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    engine::ParticleSystem* ps = MakeFullSystem(world, engine::ParticleSimulationSpace::Local);
    world.Frame(1.0 / 60.0);
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // Nothing calls Simulate here: the frame itself must tick the playing system.
        world.Frame(1.0 / 60.0);
        if (ps->ParticleCount() != LIVE_PARTICLES) {
            state.PauseTiming();
            Refill(*ps);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
    state.counters["particles"] = static_cast<double>(ps->ParticleCount());
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ParticleSystemWorldFrame5000)->Unit(benchmark::kMicrosecond);

} // namespace
