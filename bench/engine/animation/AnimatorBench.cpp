/*
 * Times a whole world frame in which 100 or 1,000 objects are animated, and counts the heap
 * allocations each frame makes. One looping clip is built in code and played by a controller with
 * a single state, which all the objects share. An object is a root carrying the Animator and a
 * child carrying a MeshRenderer; the curves reach the child by the path "Arm". The assets are made
 * first, because the objects are given raw pointers to them.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace engine;

namespace {

// The middle key is the mean of the ends, so the three keys lie on one straight line: 0 to 170
// gives 0, 85 and 170 at times 0, 0.5 and 1.
AnimationCurve Curve(const char* path, AnimatedProperty property, float from, float to) {
    AnimationCurve c;
    c.path = path;
    c.property = property;
    c.keys = {{0.0f, from}, {0.5f, (from + to) * 0.5f}, {1.0f, to}};
    return c;
}

/// A scene of `count` animated objects, each moving, turning and recolouring a child, as a level's
/// machines and vehicles do.
void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.CreateScene("Bench");

    auto clip = std::make_unique<AnimationClip>();
    // The last key is at time 1, about 60 frames in; looping keeps the curves changing however
    // many iterations run.
    clip->SetLoop(true);
    clip->AddCurve(Curve("Arm", AnimatedProperty::PositionY, 0, 2));
    clip->AddCurve(Curve("Arm", AnimatedProperty::PositionZ, 0, 1));
    clip->AddCurve(Curve("Arm", AnimatedProperty::RotationX, 0, 170));
    clip->AddCurve(Curve("Arm", AnimatedProperty::ScaleY, 1, 2));
    AnimationCurve color;
    color.path = "Arm";
    color.property = AnimatedProperty::MaterialColor;
    color.material = "_BaseColor";
    color.colorKeys = {{0.0f, glm::vec4(1, 0, 0, 1)}, {1.0f, glm::vec4(0, 0, 1, 1)}};
    clip->AddCurve(color);
    std::string error;
    clip->Check(error);
    // Taken before the move below, which leaves `clip` empty; the controller state still needs the
    // pointer.
    AnimationClip* clipPtr = clip.get();
    world.Assets().AddAsset("bench/Swing", std::move(clip));

    auto controller = std::make_unique<AnimatorController>();
    AnimatorState s;
    s.name = "Swing";
    s.clip.Reset(clipPtr);
    controller->SetStates({s});
    controller->SetParameters({{"Go", AnimatorParameterType::Trigger}});
    controller->Check(error);
    AnimatorController* controllerPtr = controller.get();
    world.Assets().AddAsset("bench/Swinger", std::move(controller));
    auto material = std::make_unique<Material>();
    Material* materialPtr = material.get();
    world.Assets().AddAsset("bench/Mat", std::move(material));

    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* root = world.CreateObject("Machine");
        GameObject* arm = world.CreateObject("Arm");
        arm->GetTransform().SetParent(&root->GetTransform(), false);
        arm->AddComponent<MeshRenderer>()->SetMaterials({Ref<Material>(materialPtr)});
        root->AddComponent<Animator>()->SetController(controllerPtr);
    }
    for (int i = 0; i < 10; ++i) {
        world.Frame(1.0 / 60.0); // bind clips and grow scratch storage
    }
    uint64_t frames = 0;
    // Opened after the warm-up frames, so what they allocate stays out of the count.
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
    state.counters["animators"] = count;
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
