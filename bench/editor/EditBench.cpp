// What the editor does on its window's thread, on the largest level: opening it (read, parse into
// the layout-keeping tree, build it into the view's world) and one edit (the command, the text, the
// view rebuilt). BM_EditorValidate measures a check on its own, with nothing kept from one to the
// next; BM_EditorEditCheckAndRebuildInProcess what the window does after each edit.

#include "document/SceneBuild.h"
#include "document/SceneEditor.h"

#include "engine/EngineSubsystems.h"
#include "engine/content/SharedContentCache.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"

#include <benchmark/benchmark.h>

namespace {

const char* LARGEST = "scenes/Level19.scene.json";

struct ViewWorld {
    ViewWorld() : world(Settings()) {
        engine::EngineSubsystems::AddTo(world);
        world.AddSubsystem<engine::Preferences>(prefs.Path());
    }
    static engine::World::Settings Settings() {
        engine::World::Settings s;
        s.assetsDir = CLEARWAY_ASSETS_DIR;
        return s;
    }
    edit::ScratchFolder prefs;
    engine::World world;
};

void BM_EditorOpenLargestLevel(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ViewWorld view;
    for (auto _ : state) {
        std::string error;
        auto doc = edit::SceneDocument::Open(CLEARWAY_ASSETS_DIR, LARGEST, error);
        if (!doc || edit::LoadSceneText(view.world, LARGEST, doc->Text(), error) < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_EditorOpenLargestLevel)->Unit(benchmark::kMillisecond);

void BM_EditorEditAndRebuildView(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ViewWorld view;
    std::string error;
    edit::SceneEditor editor(edit::SceneDocument::Open(CLEARWAY_ASSETS_DIR, LARGEST, error));
    std::string coin = editor.Place("prefabs/goal/Coin", "", {0, 1, 10});
    float z = 10;
    for (auto _ : state) {
        editor.Move(coin, {0, 1, z += 0.5f});
        if (edit::LoadSceneText(view.world, LARGEST, editor.Document().Text(), error) < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_EditorEditAndRebuildView)->Unit(benchmark::kMillisecond);

void BM_EditorEditCommandAndText(benchmark::State& state) {
    std::string error;
    edit::SceneEditor editor(edit::SceneDocument::Open(CLEARWAY_ASSETS_DIR, LARGEST, error));
    std::string coin = editor.Place("prefabs/goal/Coin", "", {0, 1, 10});
    float z = 10;
    for (auto _ : state) {
        editor.Move(coin, {0, 1, z += 0.5f});
        benchmark::DoNotOptimize(editor.Document().Text());
    }
}
BENCHMARK(BM_EditorEditCommandAndText)->Unit(benchmark::kMicrosecond);

void BM_EditorValidate(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    std::string error;
    edit::SceneEditor editor(edit::SceneDocument::Open(CLEARWAY_ASSETS_DIR, LARGEST, error));
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.Validate());
    }
}
BENCHMARK(BM_EditorValidate)->Unit(benchmark::kMillisecond);

// What the window does after an edit: the command, the view emptied, the level checked as it then
// stands in its own world, the view built again, with the prefabs, data assets and images parsed
// once and kept between edits. The live findings' budget is this within a frame (16 ms).
void BM_EditorEditCheckAndRebuildInProcess(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::SharedContentCache kept;
    ViewWorld view;
    std::string error;
    edit::SceneEditor editor(edit::SceneDocument::Open(CLEARWAY_ASSETS_DIR, LARGEST, error));
    std::string coin = editor.Place("prefabs/goal/Coin", "", {0, 1, 10});
    float z = 10;
    size_t findings = 0;
    for (auto _ : state) {
        // Back and forth over the same stretch, so that every check is of a level that still fits.
        z = z >= 30.0f ? 10.0f : z + 0.5f;
        editor.Move(coin, {0, 1, z});
        edit::EmptyView(view.world, LARGEST);
        findings = editor.Validate().size();
        if (edit::LoadSceneText(view.world, LARGEST, editor.Document().Text(), error) < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["cache hits"] = static_cast<double>(kept.Hits());
}
BENCHMARK(BM_EditorEditCheckAndRebuildInProcess)->Unit(benchmark::kMillisecond);

} // namespace
