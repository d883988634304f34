// Budget: a traffic level headless with 30 traffic cars in flight ≤ 60 µs per frame (median) and
// no heap allocation per frame once the cars are pooled. The physics library's own allocator is
// counted apart (physics_allocs/frame): its broadphase allocates as cars leave and re-enter it.

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/trafficlight/TrafficCarSpawner.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"
#include "game/player/PlayerPathFollower.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"
#include "support/FrameTimes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace engine;

namespace {

/// The build index of a scene by its file name (-1 when it is not in the build list).
int BuildIndexOf(const World& world, const std::string& scene) {
    const auto& list = world.BuildList();
    auto it = std::find(list.begin(), list.end(), scene);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

/// The level with two crossings, both lights green and the cars sent often enough that about 30
/// are on the two lanes at once; the vehicle drives and is put back before the first crossing.
void BM_TrafficLevelFrame(benchmark::State& state) {
    bench_support::BenchGameWorld game;
    World& world = *game.world;
    const int level = BuildIndexOf(world, "scenes/Level9.scene.json");
    if (level < 0 || !world.LoadSceneImmediate(level)) {
        state.SkipWithError("no traffic level in the build list");
        return;
    }
    world.Frame(1.0 / 60.0);
    std::vector<game::TrafficCarSpawner*> spawners;
    world.ForEachObject([&](GameObject& o) {
        if (auto* s = o.GetComponent<game::TrafficCarSpawner>()) {
            s->_spawnDelay = 0.48f;
            spawners.push_back(s);
        }
        if (auto* light = o.GetComponent<game::TrafficLightStateManager>(); light && light->IsRed()) {
            light->SwitchState(light->GreenState);
        }
    });
    game::GameManager::Instance()->LevelStart();
    auto* follower = world.ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>();
    auto carsInFlight = [&] {
        int n = 0;
        for (auto* s : spawners) {
            n += s->CarsMade() - s->IdleCars();
        }
        return n;
    };
    int frames = 0;
    auto frame = [&] {
        world.Frame(1.0 / 60.0);
        if (++frames == 200) {
            // Back to the start of the road before the vehicle reaches the first crossing.
            follower->GetTransform().SetPosition({0, 0, 0});
            follower->SetNewPath(follower->Path(), PathEndMode::Stop);
            frames = 0;
        }
    };
    for (int i = 0; i < 60 * 60 * 5; ++i) {
        frame(); // warm up: the lanes fill and every car model's pool reaches its size
    }
    const int madeBefore = [&] {
        int n = 0;
        for (auto* s : spawners) {
            n += s->CarsMade();
        }
        return n;
    }();
    std::vector<double> frameTimes;
    frameTimes.reserve(1 << 20);
    int fewest = 1 << 30;
    bench_support::AllocationScope allocations;
    const uint64_t physicsBefore = PhysicsWorld::LibraryAllocationCount();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        frameTimes.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        fewest = std::min(fewest, carsInFlight());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    state.counters["physics_allocs/frame"] =
        static_cast<double>(PhysicsWorld::LibraryAllocationCount() - physicsBefore) /
        static_cast<double>(state.iterations());
    bench_support::ReportFrameTimes(state, frameTimes);
    state.counters["cars_in_flight_min"] = fewest;
    int madeAfter = 0;
    for (auto* s : spawners) {
        madeAfter += s->CarsMade();
    }
    state.counters["cars_made"] = madeAfter;
    state.counters["cars_made_while_measured"] = madeAfter - madeBefore;
}
BENCHMARK(BM_TrafficLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace

namespace {

/// Resident memory of this process in KiB.
long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Ten minutes of game time at the crossing and the bridge, the light left green so that traffic
/// never stops: the objects in the scene and the memory after the first minute and at the end.
void BM_TrafficTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        bench_support::BenchGameWorld game;
        World& world = *game.world;
        const int level = BuildIndexOf(world, "scenes/Level11.scene.json");
        if (level < 0 || !world.LoadSceneImmediate(level)) {
            state.SkipWithError("no traffic level in the build list");
            return;
        }
        size_t objectsAtOneMinute = 0, mostObjects = 0;
        long memoryAtOneMinute = 0;
        for (int frame = 1; frame <= 60 * 60 * 10; ++frame) {
            world.Frame(1.0 / 60.0);
            size_t objects = world.ActiveScene()->ObjectCount();
            mostObjects = std::max(mostObjects, objects);
            if (frame == 60 * 60) {
                objectsAtOneMinute = objects;
                memoryAtOneMinute = ResidentKiB();
            }
        }
        state.counters["objects_1min"] = static_cast<double>(objectsAtOneMinute);
        state.counters["objects_10min"] = static_cast<double>(world.ActiveScene()->ObjectCount());
        state.counters["objects_most"] = static_cast<double>(mostObjects);
        state.counters["rss_kib_1min"] = static_cast<double>(memoryAtOneMinute);
        state.counters["rss_kib_10min"] = static_cast<double>(ResidentKiB());
    }
}
BENCHMARK(BM_TrafficTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
