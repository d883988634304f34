// Looks helpers: re-applying a material property override, and a frame of camera-facing and
// spinning scenery, headless.

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/rendering/MaterialPropertyOverride.h"
#include "game/looks/LookAtCamera.h"
#include "game/looks/Rotator.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace engine;
using tools::MaterialPropertyOverride;
using tools::ShaderPropertyType;
using tools::ShaderPropertyValue;

/// An override of 8 properties (4 from a preset, 4 of its own, one of them replacing a preset
/// value) over a renderer of `slots` slots; `mixed` gives slot 1 another material (per-slot mode).
struct OverrideScene {
    World world;
    // Both materials and the preset live in this struct and are handed to the references below by
    // address, so the scene has to stay in place while the benchmark runs.
    Material road, line;
    tools::MaterialPropertyOverridePreset preset;
    MaterialPropertyOverride* override = nullptr;

    OverrideScene(int slots, bool mixed) {
        world.CreateScene("Bench");
        // Writes the same number into the float, colour and vector fields, so one helper serves
        // each property type: 0.5f gives the colour (0.5, 0.5, 0.5, 0.5), and `type` tells which
        // field is meant.
        auto value = [](const char* name, ShaderPropertyType type, float f) {
            ShaderPropertyValue v;
            v.propertyName = name;
            v.type = type;
            v.floatValue = f;
            v.colorValue = glm::vec4(f);
            v.vectorValue = glm::vec4(f);
            return v;
        };
        preset.SetPropertyOverrides({value("_BaseColor", ShaderPropertyType::Color, 0.5f),
                                     value("_EmissionColor", ShaderPropertyType::Color, 0.1f),
                                     value("_Speed", ShaderPropertyType::Vector, 1.0f),
                                     value("_BaseAlpha", ShaderPropertyType::Range, 0.8f)});
        MaterialPropertyOverride::MaterialOverride entry;
        entry.isActive = true;
        entry.material.Reset(&road);
        entry.propertyOverridePreset.Reset(&preset);
        // `_BaseColor` is also in the preset, with 0.5 there and 0.9 here, so the 4 + 4 values
        // name seven distinct properties.
        entry.propertyOverrides = {value("_BaseColor", ShaderPropertyType::Color, 0.9f),
                                   value("_Intensity", ShaderPropertyType::Float, 2.0f),
                                   value("_Color", ShaderPropertyType::Color, 0.7f),
                                   value("_FogHeight", ShaderPropertyType::Float, 3.0f)};
        GameObject* object = world.CreateObject("Piece");
        // The object stays inactive until renderer, materials and overrides are in place, so it is
        // activated only once with a complete setup.
        object->SetActive(false);
        auto* renderer = object->AddComponent<MeshRenderer>();
        std::vector<Ref<Material>> materials(slots, Ref<Material>(&road));
        // With 3 slots and `mixed` the slots become road, line, road. The size check keeps index 1
        // within the vector when there is a single slot.
        if (mixed && slots > 1) {
            materials[1].Reset(&line);
        }
        renderer->SetMaterials(std::move(materials));
        override = object->AddComponent<MaterialPropertyOverride>();
        override->SetRenderer(renderer);
        // The second entry carries the same properties but targets `line`. Without `mixed` no slot
        // holds that material; with it, slot 1 does.
        auto other = entry;
        other.material.Reset(&line);
        override->SetMaterialOverrides({entry, other});
        object->SetActive(true);
    }
};

// Times only the repeated apply: the scene is built and applied once before the loop, so neither
// the setup nor its allocations reach the result.
void BM_MaterialOverrideReapply8Properties(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    OverrideScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    scene.override->ApplyMaterialProperties(); // storage grown once
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        scene.override->ApplyMaterialProperties();
        // Makes the compiler assume that memory is read and written here, so it cannot drop the
        // stores of an apply whose result nobody reads.
        benchmark::ClobberMemory();
    }
    // The right side is evaluated before the counter entry is created, so the map's own allocation
    // stays out of the count.
    state.counters["allocs/apply"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    Log::SetConsoleEnabled(true);
}
// (slots, mixed): one renderer-wide block; three per-slot blocks.
BENCHMARK(BM_MaterialOverrideReapply8Properties)->Args({1, 0})->Args({3, 1})->Unit(benchmark::kMicrosecond);

// Runs whole world frames over 250 billboards and 250 spinners, so the time includes the fixed
// cost of a frame as well as the props.
void BM_Frame500BillboardsAndSpinners(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.CreateScene("Bench");
    GameObject* eye = world.CreateObject("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->GetTransform().SetPosition({0, 8, -12});
    for (int i = 0; i < 500; ++i) {
        GameObject* o = world.CreateObject("Prop");
        // Lays the props out in 25 columns and 20 rows, 2 units apart. The integer division picks
        // the row: prop 499 lands at x = 48, z = 38.
        o->GetTransform().SetPosition({(i % 25) * 2.0f, 0.0f, (i / 25) * 2.0f});
        if (i % 2 == 0) {
            // Only even indices get here, so halving first lets the modes cycle 0, 1, 2, 3 for
            // props 0, 2, 4, 6; a plain `i % 4` would give just 0 and 2.
            o->AddComponent<game::LookAtCamera>()->_mode = static_cast<game::LookAtCamera::Mode>(i / 2 % 4);
        } else {
            auto* r = o->AddComponent<game::Rotator>();
            r->_rotationAxis = {0.0f, 1.0f, 0.5f};
        }
    }
    // Two frames run before counting starts, which keeps first-frame work out of the allocations
    // per frame.
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_Frame500BillboardsAndSpinners)->Unit(benchmark::kMicrosecond);

} // namespace
