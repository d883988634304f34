// The real renderer under a display (Xvfb): a frame of 300 shadow-casting meshes at 540×960.
// Skipped without DISPLAY.

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/gl/RenderTypes.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

// Laid out 20 to a row, so 300 fills 15 rows; a count that is not a multiple of 20 leaves the last
// row short.
constexpr int MESHES = 300;

/// 300 low-poly shapes on a ground plane under a shadow-casting sun, seen by a driving camera.
struct RenderScene {
    std::unique_ptr<World> world;
    Material materials[4];
    // Belongs to the world, which creates it late in Open(), so it must not be used before that or
    // after the world is reset.
    SdlPresentation* presentation = nullptr;

    // Fills the world first and opens the presentation last, passing on its success flag; on
    // failure the caller reports `error` and runs no frame.
    bool Open(std::string& error) {
        world = std::make_unique<World>();
        world->CreateScene("Bench");
        const glm::vec4 colors[4] = {
            {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.4f, 0.75f, 0.35f, 1}};
        for (int i = 0; i < 4; ++i) {
            materials[i].SetColor("_BaseColor", colors[i]);
        }
        auto ground = world->CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane({120.0f, 120.0f}));
        // Material 3 is used for the ground alone; the loop below picks from 0 to 2.
        ground->AddComponent<MeshRenderer>()->SetMaterials({Ref<Material>(&materials[3])});
        auto shared = std::make_shared<Mesh>(Mesh::Box({1.2f, 1.2f, 1.2f}));
        auto cylinder = std::make_shared<Mesh>(Mesh::Cylinder(0.6f, 1.5f, 10));
        MaterialPropertyBlock block;
        for (int i = 0; i < MESHES; ++i) {
            GameObject* o = world->CreateObject("Thing");
            // The integer division gives the row and the remainder the column, centred on x = 0: i
            // = 0 lands at (-28.5, 0.75, 0) and i = 299 at (28.5, 0.75, 42).
            o->GetTransform().SetPosition({(i % 20 - 9.5f) * 3.0f, 0.75f, (i / 20) * 3.0f});
            o->AddComponent<MeshFilter>()->SetMesh(i % 3 == 0 ? cylinder : shared);
            auto* r = o->AddComponent<MeshRenderer>();
            // Shape and material both follow i % 3, so the 100 cylinders share material 0 and the
            // 200 boxes split evenly between 1 and 2.
            r->SetMaterials({Ref<Material>(&materials[i % 3])});
            // Every fifth mesh, 60 in all, carries a per-renderer override; 5 and 3 share no
            // factor, so each of the three materials gets 20 of them.
            if (i % 5 == 0) {
                block.SetColor("_EmissionColor", {0.2f, 0.1f, 0.0f, 1.0f});
                r->SetPropertyBlock(block);
            }
        }
        GameObject* sun = world->CreateObject("Sun");
        sun->GetTransform().LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
        sun->AddComponent<Light>();
        world->CreateObject("Lighting")->AddComponent<SceneLighting>()->SetFogEnabled(true);
        GameObject* eye = world->CreateObject("Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform().SetPosition({0.0f, 10.0f, -14.0f});
        eye->GetTransform().LookAt({0.0f, 0.0f, 12.0f});
        eye->AddComponent<Camera>();

        presentation = &world->AddSubsystem<SdlPresentation>(*world);
        PresentationSettings settings;
        settings.platform.hidden = true;
        // Waiting for the display's refresh would put idle time into the measured frames.
        settings.platform.vsync = false;
        settings.audio = false;
        return presentation->Open(settings, error);
    }
    // Used for the warm-up; the measured loop makes the same two calls itself to count their
    // allocations apart.
    void Frame() {
        presentation->PumpEvents();
        world->Frame(1.0 / 60.0);
    }
};

void BM_GlRender300MeshesWithShadows(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under Xvfb");
        return;
    }
    Log::SetConsoleEnabled(false);
    RenderScene scene;
    std::string error;
    if (!scene.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) {
        scene.Frame(); // uploads and first-frame work
    }
    double gather = 0.0, cpu = 0.0, wall = 0.0;
    uint64_t allocations = 0, pumpAllocations = 0;
    for (auto _ : state) {
        // The pump's count is read before the frame runs, so the frame's allocations stay out of
        // it.
        bench_support::AllocationScope pump;
        scene.presentation->PumpEvents();
        pumpAllocations += pump.Count();
        bench_support::AllocationScope scope;
        scene.world->Frame(1.0 / 60.0);
        allocations += scope.Count();
        gather += scene.presentation->GatherMilliseconds();
        cpu += scene.presentation->RenderThreadCpuMilliseconds();
        wall += scene.presentation->RenderMilliseconds();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["gather_ms"] = gather / n;
    state.counters["render_thread_cpu_ms"] = cpu / n;
    state.counters["render_wall_ms"] = wall / n;
    // Read once after the loop, so the two draw counts are not averaged over the iterations as the
    // times are.
    state.counters["draw_calls"] = scene.presentation->Stats().drawCalls;
    state.counters["shadow_draws"] = scene.presentation->Stats().shadowDrawCalls;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["allocs_per_event_pump"] = static_cast<double>(pumpAllocations) / n;
    // The renderers refer to materials stored in `scene`. Members are destroyed in reverse order,
    // materials before world, so the world is ended here while they still exist, and after the
    // last read through `presentation`.
    scene.world.reset();
    Screen::Reset();
    Log::SetConsoleEnabled(true);
}
// Keeps adding iterations until about two seconds are measured, which steadies the averages.
BENCHMARK(BM_GlRender300MeshesWithShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
