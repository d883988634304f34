// Budgets: scene of 2,000 objects from JSON ≤ 15 ms; a frame of 5,000 empty ticks ≤ 50 µs with no
// heap allocation; an event raised to 8 subscribers ≤ 50 ns; a 20-object template copied ≤ 30 µs.

#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/event/Event.h"
#include "engine/log/Log.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

using namespace engine;

namespace bench_core {

// Its tick is empty, and its link gives the loader and the template copy a reference to resolve.
// The type name and field names are spelled out in the JSON below and must match it.
class BenchTicker : public Component {
public:
    int _value = 0;
    Ref<GameObject> _link;
    void OnTick() override {}
    static void Reflect(TypeBuilder<BenchTicker>& t) {
        t.Field("_value", &BenchTicker::_value);
        t.Field("_link", &BenchTicker::_link);
    }
};
CLEARWAY_REGISTER(BenchTicker);

class BenchData : public Component {
public:
    float _speed = 1.0f;
    glm::vec3 _offset{0.0f};
    std::string _label;
    static void Reflect(TypeBuilder<BenchData>& t) {
        t.Field("_speed", &BenchData::_speed);
        t.Field("_offset", &BenchData::_offset);
        t.Field("_label", &BenchData::_label);
    }
};
CLEARWAY_REGISTER(BenchData);

// Holds references to a component and to a transform. In the generated scene "R3/C2:BenchData"
// names a component on a child, while "R3" alone, given to `_parent`, names the object whose
// transform is meant.
class BenchPeer : public Component {
public:
    Ref<BenchData> _data;
    Ref<Transform> _parent;
    static void Reflect(TypeBuilder<BenchPeer>& t) {
        t.Field("_data", &BenchPeer::_data);
        t.Field("_parent", &BenchPeer::_parent);
    }
};
CLEARWAY_REGISTER(BenchPeer);

std::string TempAssets() {
    // Built on the first call and reused after that. `out` is local to the lambda, so the big
    // scene is flushed and closed before any caller gets the path.
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("clearway-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d / "scenes");
        // 200 roots with 9 children each: 2,000 objects, 3 components each, references included.
        std::ofstream out(d / "scenes/Big.scene.json");
        out << "{\"objects\": [";
        // 200 roots, each with itself and 9 children, make the 2,000 objects; the comma goes
        // before every entry but the first, so the lists stay valid JSON.
        for (int r = 0; r < 200; ++r) {
            out << (r ? "," : "") << "{\"name\": \"R" << r << "\", \"transform\": {\"position\": [" << r
                << ", 0, 1]}, \"components\": [{\"type\": \"BenchTicker\", \"_value\": " << r
                << ", \"_link\": {\"ref\": \"R" << r << "/C0\"}}, {\"type\": \"BenchData\", \"_speed\": 2.5, "
                << "\"_offset\": [1, 2, 3], \"_label\": \"root\"}, {\"type\": \"BenchPeer\", \"_data\": "
                   "{\"ref\": \"R"
                << r << ":BenchData\"}}], \"children\": [";
            for (int c = 0; c < 9; ++c) {
                out << (c ? "," : "") << "{\"name\": \"C" << c << "\", \"transform\": {\"position\": [0, "
                    << c << ", 0], \"rotation\": [0, 45, 0]}, \"components\": [{\"type\": \"BenchTicker\"}, "
                    << "{\"type\": \"BenchData\", \"_label\": \"child\"}, {\"type\": \"BenchPeer\", "
                       "\"_parent\": {\"ref\": \"R"
                    << r << "\"}, \"_data\": {\"ref\": \"R" << r << "/C" << c << ":BenchData\"}}]}";
            }
            out << "]}";
        }
        out << "]}";
        std::ofstream(d / "scenes/Empty.scene.json") << "{\"objects\": []}";
        // The order in this list sets the indices used for loading: 0 is the big scene, 1 the
        // empty one.
        std::ofstream(d / "build.json")
            << "{\"scenes\": [\"scenes/Big.scene.json\", \"scenes/Empty.scene.json\"]}";
        return d.string();
    }();
    return dir;
}

void BM_BuildSceneFromJson2000Objects(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World::Settings settings;
    settings.assetsDir = TempAssets();
    World world(settings);
    world.LoadBuildList();
    for (auto _ : state) {
        // Unloading the previous copy is not part of building one.
        state.PauseTiming();
        // Switching to the empty scene discards the 2,000 objects of the last iteration while the
        // clock is stopped, so the timed load starts from an empty scene each time.
        world.LoadSceneImmediate(1);
        state.ResumeTiming();
        world.LoadSceneImmediate(0);
        benchmark::DoNotOptimize(world.ActiveScene());
    }
    // The loop ends on a load of the big scene, so the active scene is the one to count.
    state.counters["objects"] = static_cast<double>(world.ActiveScene()->ObjectCount());
}
BENCHMARK(BM_BuildSceneFromJson2000Objects)->Unit(benchmark::kMillisecond);

// Added from code and not named in any JSON here, so it has no registration. The memory barrier
// keeps the compiler from treating the tick as having no effect.
class EmptyTick : public Component {
public:
    void OnTick() override { benchmark::ClobberMemory(); }
};

void BM_Frame5000TickingComponents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.CreateScene("Bench");
    for (int i = 0; i < 5000; ++i) {
        world.CreateObject("o")->AddComponent<EmptyTick>();
    }
    // First frames may grow storage; they run before the allocation scope opens, so the counter
    // shows the steady state.
    for (int i = 0; i < 3; ++i) {
        world.Frame(1.0 / 60.0);
    }
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame5000TickingComponents)->Unit(benchmark::kMicrosecond);

struct Sender {};
void BM_RaiseEventTo8Subscribers(benchmark::State& state) {
    Event<Sender> event("OnBench");
    // Holds the eight subscriptions until the function ends, so they outlive every Raise.
    std::vector<Subscription> subs;
    int sink = 0;
    for (int i = 0; i < 8; ++i) {
        // Each handler adds one to the shared counter, so a raise adds 8 and 1,000 iterations
        // leave 8,000. Reading `sink` after the loop keeps the additions from being optimised
        // away.
        subs.push_back(event.Subscribe([&sink](Sender*, const EventArgs&) { ++sink; }));
    }
    Sender sender;
    for (auto _ : state) {
        event.Raise(&sender);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_RaiseEventTo8Subscribers)->Unit(benchmark::kNanosecond);

void BM_CopyTemplate20Objects(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World world;
    world.CreateScene("Bench");
    // The template: a root with 19 descendants, 3 components on each, internal references.
    GameObject* root = world.CreateObject("Template");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 20; ++i) {
        GameObject* o = world.CreateObject("Part" + std::to_string(i));
        // Gives each object up to three children: parts 1 to 3 go under the root, 4 to 6 under
        // part 1, and part 19 under part 6. The parent's index is always below i, so it is already
        // in `all`.
        o->GetTransform().SetParent(&all[(i - 1) / 3]->GetTransform(), false);
        all.push_back(o);
    }
    // Runs after the whole tree exists, because the link may point to an object made later than
    // the one being filled.
    for (GameObject* o : all) {
        auto* t = o->AddComponent<BenchTicker>();
        auto* d = o->AddComponent<BenchData>();
        auto* p = o->AddComponent<BenchPeer>();
        // With 20 objects this is index 9, so every link leads to the same object inside the
        // template.
        t->_link = all[(all.size() - 1) / 2];
        p->_data = d;
        p->_parent = &root->GetTransform();
    }
    root->SetActive(false); // copies stay inactive: measure the copy, not the lifecycle
    std::vector<GameObject*> copies;
    // Far more than the 2,000 entries ever held, so push_back does not reallocate in the timed
    // loop.
    copies.reserve(200000);
    for (auto _ : state) {
        copies.push_back(world.Instantiate(*root));
        // Copies are removed in batches with the clock stopped. The world thus holds at most 2,000
        // of them, or 40,000 objects, however long the benchmark runs.
        if (copies.size() == 2000) {
            state.PauseTiming();
            for (GameObject* c : copies) {
                world.DestroyImmediate(c);
            }
            copies.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CopyTemplate20Objects)->Unit(benchmark::kMicrosecond);

} // namespace bench_core

namespace {

// Budget: loading a scene of 100,000 empty objects ≤ 1 s; unloading it is linear too.
std::string LargeSceneAssets() {
    // Laid out like TempAssets: written once per process, with the large scene at index 0 and the
    // empty one at index 1.
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("clearway-bench-large-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(d / "scenes");
        std::ofstream out(d / "scenes/Large.scene.json");
        out << "{\"objects\": [";
        for (int i = 0; i < 100000; ++i) {
            out << (i ? "," : "") << "{\"name\": \"O" << i << "\"}";
        }
        out << "]}";
        std::ofstream(d / "scenes/Empty.scene.json") << "{\"objects\": []}";
        std::ofstream(d / "build.json")
            << "{\"scenes\": [\"scenes/Large.scene.json\", \"scenes/Empty.scene.json\"]}";
        return d.string();
    }();
    return dir;
}

void BM_LoadAndUnload100kEmptyObjects(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    World::Settings settings;
    settings.assetsDir = LargeSceneAssets();
    World world(settings);
    world.LoadBuildList();
    double loadMs = 0.0, unloadMs = 0.0;
    size_t objects = 0;
    for (auto _ : state) {
        // The library times the whole iteration, so separate clocks split it into load and unload.
        auto start = std::chrono::steady_clock::now();
        world.LoadSceneImmediate(0);
        auto loaded = std::chrono::steady_clock::now();
        // Must be read before the next load, which makes the empty scene the active one.
        objects = world.ActiveScene()->ObjectCount();
        // Loading the empty scene is what unloads the large one, so `unload_ms` also contains the
        // small cost of building an empty scene.
        world.LoadSceneImmediate(1);
        auto unloaded = std::chrono::steady_clock::now();
        loadMs += std::chrono::duration<double, std::milli>(loaded - start).count();
        unloadMs += std::chrono::duration<double, std::milli>(unloaded - loaded).count();
    }
    state.counters["objects"] = double(objects);
    state.counters["load_ms"] = loadMs / double(state.iterations());
    state.counters["unload_ms"] = unloadMs / double(state.iterations());
}
// The count is fixed at three because one iteration creates and destroys 100,000 objects; both
// averages are taken over those three.
BENCHMARK(BM_LoadAndUnload100kEmptyObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
