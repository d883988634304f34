// Budgets: opening the vehicle menu with 8 cards ≤ 2 ms; the picked vehicle's looks (wheel spin,
// smoke, siren, squash) add ≤ 10 µs to a level frame headless, with no heap allocation per frame.

#include "engine/EngineSubsystems.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/flow/GameManager.h"
#include "game/player/CarSiren.h"
#include "game/player/CarVisualEffects.h"
#include "game/player/CarWheelRotator.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleSelectionMenuUI.h"
#include "support/AllocationCounter.h"
#include "support/BenchGameWorld.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

using namespace engine;

namespace {

constexpr int LEVEL_1 = 3;

struct VehicleWorld {
    VehicleWorld() {
        Log::SetConsoleEnabled(false);
        World::Settings settings;
        settings.assetsDir = CLEARWAY_ASSETS_DIR;
        world = std::make_unique<World>(settings);
        EngineSubsystems::AddTo(*world, nullptr);
        auto dir = std::filesystem::temp_directory_path() /
                   ("clearway-bench-vehicles-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        prefs = &world->AddSubsystem<Preferences>(dir.string());
        prefs->SetInt("TotalSceneCount", 4);
        prefs->SetInt("TotalScore", 500);
        world->LoadBuildList();
    }
    /// Loads level 1 with all eight vehicles in its class, so the menu builds eight cards.
    void LoadWithEightCards() {
        world->LoadSceneImmediate(LEVEL_1);
        auto& records = game::VehicleManager::Instance()->_vehicleRecordStructList;
        records[0].vehicleSOList.insert(records[0].vehicleSOList.end(), records[1].vehicleSOList.begin(),
                                        records[1].vehicleSOList.end());
    }
    game::VehicleSelectionMenuUI* Menu() const {
        return world->ActiveScene()->Find("HUD/VehicleMenu")->GetComponent<game::VehicleSelectionMenuUI>();
    }
    std::unique_ptr<World> world;
    Preferences* prefs = nullptr;
};

/// The level's first frame: every first-frame call of the level, the menu building its eight cards
/// (copies of the card template, bound, the stored one picked and its model spawned) among them.
void BM_VehicleMenuBuildEightCards(benchmark::State& state) {
    VehicleWorld g;
    for (auto _ : state) {
        state.PauseTiming();
        g.LoadWithEightCards();
        state.ResumeTiming();
        g.world->Frame(1.0 / 60.0);
        state.PauseTiming();
        if (g.Menu()->Cards().size() != 8) {
            state.SkipWithError("the menu did not build eight cards");
        }
        g.world->Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VehicleMenuBuildEightCards)->Unit(benchmark::kMillisecond);

/// The open button's tap: the menu shown and its first frame on screen (the cards' own first
/// frames, the canvas layout of the menu, the preview's transition).
void BM_VehicleMenuOpenEightCards(benchmark::State& state) {
    VehicleWorld g;
    g.LoadWithEightCards();
    g.world->Frame(1.0 / 60.0);
    g.world->Frame(1.0 / 60.0);
    GameObject& menu = g.Menu()->GetGameObject();
    for (auto _ : state) {
        menu.SetActive(true);
        g.world->Frame(1.0 / 60.0);
        state.PauseTiming();
        menu.SetActive(false);
        g.world->Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VehicleMenuOpenEightCards)->Unit(benchmark::kMicrosecond);

/// A driving frame of level 1 with the model's looks on (1) or off (0): the difference is what
/// the looks cost.
void BM_Level1DrivingFrameCarLooks(benchmark::State& state) {
    const bool looks = state.range(0) != 0;
    VehicleWorld g;
    g.world->LoadSceneImmediate(LEVEL_1);
    g.world->Frame(1.0 / 60.0);
    g.world->Frame(1.0 / 60.0);
    GameObject* model = g.world->ActiveScene()->Find("Ambulance/Vehicle")->Children()[0].get();
    if (!looks) {
        for (Component* c : {static_cast<Component*>(model->GetComponent<game::CarVisualEffects>()),
                             static_cast<Component*>(model->GetComponent<game::CarWheelRotator>()),
                             static_cast<Component*>(model->GetComponent<game::CarSiren>())}) {
            c->SetEnabled(false);
        }
        for (const auto& child : model->Children()) {
            if (child->Name().rfind("Smoke", 0) == 0) {
                child->SetActive(false);
            }
        }
    }
    game::GameManager::Instance()->LevelStart();
    for (int i = 0; i < 60; ++i) {
        g.world->Frame(1.0 / 60.0); // warm up: particle pools, first frames, material copies
    }
    bench_support::AllocationScope allocations;
    int frames = 0;
    for (auto _ : state) {
        g.world->Frame(1.0 / 60.0);
        if (++frames == 200) {
            state.PauseTiming();
            bench_support::PutVehicleBackAtRoadStart(*g.world);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level1DrivingFrameCarLooks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
