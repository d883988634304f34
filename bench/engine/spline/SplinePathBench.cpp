/*
 * Times distance and pose queries on one winding path, with the path standing still and with it
 * moving. The first three benchmarks draw their inputs from a fixed seed before timing starts and
 * then cycle through them, so random number generation stays out of the loop. Two of these ask for
 * the same kind of pose, once through two calls and once through a combined one. The last moves
 * the object before each query, so its time covers the move and the rebuild as well as the lookup.
 */
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/spline/SplinePath.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int POINT_COUNT = 50;
constexpr size_t QUERY_COUNT = 1024; // a power of two, cycled through

/// A winding, gently climbing road of 50 control points on a placed object.
struct RoadFixture {
    World world;
    // Points at a component of `world`, so it is valid only while the fixture lives.
    SplinePath* path = nullptr;

    RoadFixture() {
        world.CreateScene("Bench");
        GameObject* go = world.CreateObject("Road");
        go->GetTransform().SetPosition({3, 0, -2});
        go->GetTransform().SetLocalEulerAngles({0, 30, 0});
        path = go->AddComponent<SplinePath>();
        std::vector<glm::vec3> points;
        for (int i = 0; i < POINT_COUNT; ++i) {
            float t = float(i);
            // z grows by 5 a point, from 0 to 245, so the road never doubles back while x swings
            // up to 12 to either side.
            points.push_back({12.0f * std::sin(t * 0.35f), 0.5f * std::sin(t * 0.1f), 5.0f * t});
        }
        path->SetPoints(points);
        path->Length(); // build the tables outside the measurement
    }
};

void BM_SplinePathClosestDistance50(benchmark::State& state) {
    RoadFixture road;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> along(0.0f, road.path->Length());
    std::uniform_real_distribution<float> offset(-6.0f, 6.0f);
    std::vector<glm::vec3> queries(QUERY_COUNT);
    for (auto& q : queries) {
        // Each query is a point on the road pushed up to 6 units along x and z, so at most about
        // 8.5 away, with its height unchanged.
        q = road.path->GetPointAtDistance(along(rng), PathEndMode::Stop) +
            glm::vec3(offset(rng), 0, offset(rng));
    }
    size_t i = 0;
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // The mask acts as a remainder because the count is a power of two: i = 1030 & 1023 gives
        // 6.
        benchmark::DoNotOptimize(road.path->GetClosestDistanceAlongPath(queries[i++ & (QUERY_COUNT - 1)]));
    }
    // A total for the whole run, not a figure per query.
    state.counters["allocs"] = double(allocations.Count());
}
BENCHMARK(BM_SplinePathClosestDistance50)->Unit(benchmark::kNanosecond);

/// Arg: laps already driven (0: distances around the path itself; more: a follower that keeps
/// adding to its distance, so every query wraps).
void BM_SplinePathPoseAtDistance50(benchmark::State& state) {
    RoadFixture road;
    std::mt19937 rng(5);
    const float laps = float(state.range(0)) * road.path->Length();
    // Reaches 20 units past both ends of the lap, so even with 0 laps some distances are negative
    // or beyond the length and have to wrap.
    std::uniform_real_distribution<float> along(laps - 20.0f, laps + road.path->Length() + 20.0f);
    std::vector<float> distances(QUERY_COUNT);
    for (auto& d : distances) {
        d = along(rng);
    }
    size_t i = 0;
    for (auto _ : state) {
        float d = distances[i++ & (QUERY_COUNT - 1)];
        // The two calls a path follower makes each frame.
        glm::vec3 p = road.path->GetPointAtDistance(d, PathEndMode::Loop);
        glm::quat q = road.path->GetRotationAtDistance(d, PathEndMode::Loop);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_SplinePathPoseAtDistance50)->Arg(0)->Arg(100)->Unit(benchmark::kNanosecond);

// Uses the seed and range of the two-call benchmark at 0 laps, so both run over the same distances
// and their times compare directly.
void BM_SplinePathPoseAtDistanceOneCall50(benchmark::State& state) {
    RoadFixture road;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> along(-20.0f, road.path->Length() + 20.0f);
    std::vector<float> distances(QUERY_COUNT);
    for (auto& d : distances) {
        d = along(rng);
    }
    size_t i = 0;
    glm::vec3 p;
    glm::quat q;
    for (auto _ : state) {
        road.path->GetPoseAtDistance(distances[i++ & (QUERY_COUNT - 1)], PathEndMode::Loop, p, q);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_SplinePathPoseAtDistanceOneCall50)->Unit(benchmark::kNanosecond);

} // namespace

namespace {

/// A path on a moving object: every query after a move rebuilds the world samples (785 here).
void BM_SplinePathQueryAfterMove50(benchmark::State& state) {
    RoadFixture road;
    Transform& t = road.path->GetTransform();
    float x = 0.0f;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // x changes on each pass, so the object really moves and no query can reuse the samples of
        // the one before.
        t.SetPosition({x += 0.01f, 0, 0});
        // Opened after the move, so only allocations made by the query and its rebuild are
        // counted, though the move is still timed.
        bench_support::AllocationScope scope;
        benchmark::DoNotOptimize(road.path->GetPointAtDistance(10.0f, PathEndMode::Stop));
        allocations += scope.Count();
    }
    state.counters["allocs"] = double(allocations);
}
BENCHMARK(BM_SplinePathQueryAfterMove50)->Unit(benchmark::kMicrosecond);

} // namespace
