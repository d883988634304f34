#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

/// A road of `count` frames along a gentle curve, as a level builds from its spline samples.
void BM_MeshRibbon(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<glm::vec3> centres;
    std::vector<glm::quat> rotations;
    for (int i = 0; i < count; ++i) {
        float a = 0.01f * i;
        centres.emplace_back(20.0f * std::sin(a), 0.0f, 20.0f * a);
        rotations.push_back(glm::angleAxis(a, glm::vec3(0, 1, 0)));
    }
    for (auto _ : state) {
        Mesh m = Mesh::Ribbon(centres, rotations, 6.0f, 0.5f);
        benchmark::DoNotOptimize(m.Vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MeshRibbon)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
