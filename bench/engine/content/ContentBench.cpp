// Budgets: validating the shipped assets (loading every scene, prefab and data asset, and the
// validator's whole run with its scene checks) ≤ 100 ms; a 50 MB asset refused or loaded ≤ 2 s.
// The loaders are linear in their input: the large-tree and many-keys cases report bytes per
// second and must not fall off as the input grows.

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/JsonValue.h"
#include "engine/content/SceneChecks.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace bench_content {

// Times the content code at three depths: the bare JSON reader, loading one data asset or building
// one scene, and a whole pass over the assets in CLEARWAY_ASSETS_DIR. The other inputs are
// generated: LargeScene and ManyKeys build text, Write puts it under Folder, and a World whose
// assetsDir is that folder loads it. Files are written before the timed loop starts, so only the
// reading side is measured. LargeScene spells this component's name and field names as literal
// strings, so a rename here must be made there too.
class ContentBenchFields : public Component {
public:
    int _count = 0;
    float _speed = 1.0f;
    glm::vec3 _offset{0.0f};
    std::string _label;
    std::vector<float> _values;
    static void Reflect(TypeBuilder<ContentBenchFields>& t) {
        t.Field("_count", &ContentBenchFields::_count).Range(0, 1000000);
        t.Field("_speed", &ContentBenchFields::_speed);
        t.Field("_offset", &ContentBenchFields::_offset);
        t.Field("_label", &ContentBenchFields::_label);
        t.Field("_values", &ContentBenchFields::_values);
    }
};
CLEARWAY_REGISTER(ContentBenchFields);

// The folder is made on the first call and shared by later ones. The random number in its name
// keeps two bench processes running at once from overwriting each other's files.
const std::string& Folder() {
    static const std::string dir = [] {
        auto d =
            fs::temp_directory_path() / ("clearway-content-bench-" + std::to_string(std::random_device{}()));
        // Both subfolders must exist before Write is called, because opening an ofstream does not
        // create directories.
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "data");
        return d.string();
    }();
    return dir;
}

/// A valid scene of about `megabytes` MB: roots with ten children, each with fields of every kind.
std::string LargeScene(size_t megabytes) {
    std::string out = "{\"objects\": [";
    // The size is checked only between roots, so the text ends slightly past the requested size
    // and a root is never cut short. Zero megabytes gives an empty but valid objects list.
    for (int r = 0; out.size() < megabytes * 1024 * 1024; ++r) {
        out += (r ? ",\n" : "") + std::string("{\"name\": \"Root") + std::to_string(r) +
               "\", \"transform\": {\"position\": [1, 2, 3], \"rotation\": [0, 90, 0]}, \"children\": [";
        for (int c = 0; c < 10; ++c) {
            // _count takes 0 to 9, inside the range Reflect declares. The label holds a two-byte
            // UTF-8 character, so the reader also meets non-ASCII text; the space after it ends
            // the hex escape, which would otherwise swallow any hex digits that followed.
            out +=
                (c ? "," : "") + std::string("{\"name\": \"C") + std::to_string(c) +
                "\", \"components\": [{\"type\": \"ContentBenchFields\", \"_count\": " + std::to_string(c) +
                ", \"_speed\": 2.5, \"_offset\": [0.5, -1, 2], \"_label\": \"caf\xC3\xA9 road\", "
                "\"_values\": [1, 2, 3, 4]}]}";
        }
        out += "]}";
    }
    return out + "]}";
}

// Binary mode keeps the file's bytes equal to the string's, so text.size() is an honest byte count
// for the throughput figures. The temporary stream closes at the end of the statement, so the file
// is complete when Write returns.
void Write(const std::string& relative, const std::string& text) {
    std::ofstream(fs::path(Folder()) / relative, std::ios::binary) << text;
}

void BM_ValidateShippedAssets(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    size_t files = 0;
    for (auto _ : state) {
        // A fresh database each time, as one run of the validator.
        World::Settings settings;
        settings.assetsDir = CLEARWAY_ASSETS_DIR;
        World world(settings);
        if (!world.LoadBuildList()) {
            state.SkipWithError("the build list did not load");
            return;
        }
        auto list = world.Assets().ListFiles();
        files = list.size();
        for (const std::string& file : list) {
            std::string error;
            // The suffix is 11 characters long. The length test comes first because size() - 11
            // would wrap around on a shorter name. For "scenes/A.scene.json", 19 characters, the
            // comparison starts at 8.
            if (file.size() > 11 && file.compare(file.size() - 11, 11, ".scene.json") == 0) {
                // Each scene gets its own scratch object, destroyed before the next file, so built
                // scenes do not pile up during the pass.
                Scene scratch("validate", -1, file);
                ContentLoader::BuildScene(world.Assets(), file, scratch);
            } else if (file.find(".prefab.json") != std::string::npos ||
                       file.find(".asset.json") != std::string::npos) {
                if (!world.Assets().LoadAsset(file, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
            }
        }
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ValidateShippedAssets)->Unit(benchmark::kMillisecond);

void BM_ValidatorOnShippedAssets(benchmark::State& state) {
    // All the validator does: every file loaded, every scene built in a world and checked.
    Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        ContentValidation result = ValidateContent(CLEARWAY_ASSETS_DIR);
        if (!result.problems.empty()) {
            state.SkipWithError(result.problems.front().c_str());
            return;
        }
    }
}
BENCHMARK(BM_ValidatorOnShippedAssets)->Unit(benchmark::kMillisecond);

void BM_LevelChecksOnShippedAssets(benchmark::State& state) {
    // The level checks' own share of a validator run (building the scenes they look at is not
    // counted): a counter per check, in milliseconds per run, and their sum.
    Log::SetConsoleEnabled(false);
    // The timings add up across validator runs, and the benchmark library may call this function
    // several times with different iteration counts. Starting from zero keeps the sums in step
    // with state.iterations() below.
    SceneChecks::ResetTimings();
    for (auto _ : state) {
        ContentValidation result = ValidateContent(CLEARWAY_ASSETS_DIR);
        if (!result.problems.empty()) {
            state.SkipWithError(result.problems.front().c_str());
            return;
        }
    }
    double total = 0.0;
    const double runs = static_cast<double>(state.iterations());
    for (const SceneChecks::Timing& t : SceneChecks::Timings()) {
        // t.seconds covers all the runs together: 0.5 s over 20 runs is reported as 25 ms per run.
        state.counters[t.name] = t.seconds * 1000.0 / runs;
        total += t.seconds;
    }
    state.counters["checks_ms"] = total * 1000.0 / runs;
}
BENCHMARK(BM_LevelChecksOnShippedAssets)->Unit(benchmark::kMillisecond);

void BM_ValidateLargeSceneTree(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    // The size is part of the name, so each Arg has its own file.
    const std::string name = "scenes/Large" + std::to_string(state.range(0)) + ".scene.json";
    const std::string text = LargeScene(static_cast<size_t>(state.range(0)));
    Write(name, text);
    World::Settings settings;
    settings.assetsDir = Folder();
    World world(settings);
    for (auto _ : state) {
        Scene scratch("validate", -1, name);
        ContentLoader::BuildScene(world.Assets(), name, scratch);
        benchmark::DoNotOptimize(scratch.Roots().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// From 2 to 24 MB the input grows twelvefold. A linear loader takes about twelve times as long and
// its bytes per second stay level.
BENCHMARK(BM_ValidateLargeSceneTree)->Arg(2)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

/// One object with `keys` distinct keys: the duplicate-key check must stay linear.
std::string ManyKeys(int keys) {
    // The type key comes first, so every generated key can start with a comma, and zero keys still
    // gives a valid object.
    std::string out = "{\"type\": \"Material\"";
    for (int i = 0; i < keys; ++i) {
        out += ", \"_unknownKey" + std::to_string(i) + "\": 1";
    }
    return out + "}";
}

void BM_ParseObjectWithManyKeys(benchmark::State& state) {
    const std::string text = ManyKeys(static_cast<int>(state.range(0)));
    // The tree, position and error are new in each pass, so every parse starts at the first byte.
    for (auto _ : state) {
        JsonTree tree;
        size_t at = 0;
        std::string error;
        benchmark::DoNotOptimize(tree.Parse(text, at, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Ten times the keys should take about ten times as long; a check comparing every pair would take
// about a hundred.
BENCHMARK(BM_ParseObjectWithManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDataAssetWith100000UnknownKeys(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Write("data/ManyKeys.asset.json", ManyKeys(100000));
    World::Settings settings;
    settings.assetsDir = Folder();
    World world(settings);
    for (auto _ : state) {
        // Without this, a later pass could be answered by the asset the first one loaded. The
        // clearing is part of the measured time.
        world.Assets().Clear();
        std::string error;
        benchmark::DoNotOptimize(world.Assets().LoadAsset("data/ManyKeys", error));
    }
}
BENCHMARK(BM_LoadDataAssetWith100000UnknownKeys)->Unit(benchmark::kMillisecond);

void BM_RefuseSceneWithAMegabyteTypeName(benchmark::State& state) {
    // The refusal suggests close type names: that must not cost the square of the name.
    Log::SetConsoleEnabled(false);
    Write("scenes/LongType.scene.json",
          "{\"objects\": [{\"components\": [{\"type\": \"" + std::string(1000000, 'T') + "\"}]}]}");
    World::Settings settings;
    settings.assetsDir = Folder();
    World world(settings);
    for (auto _ : state) {
        Scene scratch("validate", -1, "scenes/LongType.scene.json");
        // The refusal is the expected result, so it is caught and the loop goes on; the cost of
        // throwing is included in the time.
        try {
            ContentLoader::BuildScene(world.Assets(), "scenes/LongType.scene.json", scratch);
        } catch (const ContentError&) {
        }
    }
}
BENCHMARK(BM_RefuseSceneWithAMegabyteTypeName)->Unit(benchmark::kMillisecond);

void BM_Load50MegabyteAsset(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    {
        // A valid data asset whose one list holds 50 MB of numbers.
        std::ofstream out(fs::path(Folder()) / "data/Huge.asset.json", std::ios::binary);
        // The stream lives in this inner block so that it is flushed and closed before the World
        // below reads the file.
        out << "{\"type\": \"Material\", \"_floats\": [";
        std::string entry = "{\"name\": \"_P\", \"value\": 1.25},";
        // Each entry is 30 bytes, so the loop writes 1,747,627 of them, the first count to reach
        // 50 MB. Each ends in a comma, which is why a last entry without one follows the loop.
        for (size_t written = 0; written < 50u * 1024 * 1024; written += entry.size()) {
            out << entry;
        }
        out << "{\"name\": \"_Q\", \"value\": 2}]}";
    }
    World::Settings settings;
    settings.assetsDir = Folder();
    World world(settings);
    std::string error;
    for (auto _ : state) {
        world.Assets().Clear();
        benchmark::DoNotOptimize(world.Assets().LoadAsset("data/Huge", error));
    }
    state.SetLabel(error.substr(error.find(": ") + 2, 80));
}
BENCHMARK(BM_Load50MegabyteAsset)->Unit(benchmark::kMillisecond);

void BM_ParseJson50Megabytes(benchmark::State& state) {
    // The reader alone, past the loader's file limit: still linear.
    std::string text = "[";
    while (text.size() < 50u * 1024 * 1024) {
        text += "{\"name\": \"C\xC3\xA9\", \"position\": [1.5, -2, 3e2], \"on\": true},";
    }
    // The null gives the last comma a value to precede, which keeps the array valid.
    text += "null]";
    for (auto _ : state) {
        JsonTree tree;
        size_t at = 0;
        std::string error;
        benchmark::DoNotOptimize(tree.Parse(text, at, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJson50Megabytes)->Unit(benchmark::kMillisecond);

} // namespace bench_content
