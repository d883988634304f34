/*
 * Learns about level content by building it with the engine: one entry point turns the build list
 * into scene names, the other loads a scene and reads its obstacles and vehicles from the live
 * components. Both create a World of their own, which must load the build list before anything is
 * looked up in it, and both hand back plain strings, so no result refers to the World once it is
 * gone. Console logging is switched off first in both, and neither turns it back on.
 */
#include "SceneObstacles.h"

#include "GameRun.h"

#include "engine/EngineSubsystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/machines/rock/RockStateManager.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"
#include "game/obstacles/ramp/RampStateManager.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"
#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"
#include "game/player/VehicleClassSO.h"
#include "game/player/VehicleManager.h"

#include <fmt/core.h>
#include <utility>

namespace levels {

namespace {

/// Each obstacle and machine has one state manager at its root: that is what is counted.
template <class T> bool Is(const engine::Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

// Gives null for a component that is none of the listed managers, and DescribeScene skips it. A
// new kind of obstacle needs its own branch here, or scenes that hold it are described without it.
const char* KindOf(const engine::Component& c) {
    if (Is<game::BridgeStateManager>(c)) {
        return "bridge";
    }
    if (Is<game::GateArmStateManager>(c)) {
        return "gate arm";
    }
    if (Is<game::RotatingBridgeStateManager>(c)) {
        return "rotating bridge";
    }
    if (Is<game::RotatingRoadStateManager>(c)) {
        return "rotating road";
    }
    if (Is<game::TrafficLightStateManager>(c)) {
        return "traffic light";
    }
    if (Is<game::RampStateManager>(c)) {
        return "ramp";
    }
    if (Is<game::CraneStateManager>(c)) {
        return "crane";
    }
    if (Is<game::RockStateManager>(c)) {
        return "rock";
    }
    if (Is<game::DroneStateManager>(c)) {
        return "drone";
    }
    return nullptr;
}

} // namespace

bool ReadBuildList(const std::string& assetsDir, std::vector<std::string>& sceneNames, std::string& error) {
    engine::Log::SetConsoleEnabled(false);
    engine::World::Settings settings;
    settings.assetsDir = assetsDir;
    engine::World world(settings);
    if (!world.LoadBuildList()) {
        error = fmt::format("cannot read the build list in '{}/build.json'", assetsDir);
        return false;
    }
    sceneNames.clear();
    for (const std::string& file : world.BuildList()) {
        // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole entry is
        // kept. The name is then cut at its first dot: "scenes/Level7.scene.json" becomes
        // "Level7.scene.json" and then "Level7".
        std::string name = file.substr(file.find_last_of('/') + 1);
        sceneNames.push_back(name.substr(0, name.find('.')));
    }
    return true;
}

bool DescribeScene(const std::string& assetsDir, int buildIndex, SceneFacts& facts, std::string& error) {
    engine::Log::SetConsoleEnabled(false);
    TempFolder prefs; // a preferences folder of its own: building a scene never touches the player's
    // Declared outside the block below because the World is destroyed at the end of that block,
    // while the counts are still needed for the text.
    std::vector<std::pair<std::string, int>> kinds;
    {
        engine::World::Settings settings;
        settings.assetsDir = assetsDir;
        engine::World world(settings);
        engine::EngineSubsystems::AddTo(world);
        if (!prefs.Path().empty()) {
            world.AddSubsystem<engine::Preferences>(prefs.Path());
        }
        if (!world.LoadBuildList()) {
            error = fmt::format("cannot read the build list in '{}/build.json'", assetsDir);
            return false;
        }
        if (!world.LoadSceneImmediate(buildIndex)) {
            error = world.LastLoadError();
            return false;
        }
        world.ForEachObject([&](engine::GameObject& object) {
            for (const auto& component : object.Components()) {
                const char* kind = KindOf(*component);
                if (!kind) {
                    continue;
                }
                // A linear search keeps the kinds in the order they were first met, where a map
                // would sort them. The stored std::string is compared with the literal by content,
                // not by address.
                auto it = std::find_if(kinds.begin(), kinds.end(), [&](auto& k) { return k.first == kind; });
                if (it == kinds.end()) {
                    kinds.emplace_back(kind, 1);
                } else {
                    ++it->second;
                }
            }
        });
        facts.vehicleClass.clear();
        facts.vehicles.clear();
        game::VehicleManager* manager = nullptr;
        world.ForEachObject([&](engine::GameObject& object) {
            // The first manager found is kept; the walk goes on over the remaining objects without
            // changing it.
            if (!manager) {
                manager = object.GetComponent<game::VehicleManager>();
            }
        });
        if (manager) {
            if (game::VehicleClassSO* vehicleClass = manager->GetCurrentVehicleClassSO()) {
                facts.vehicleClass = vehicleClass->AssetName();
                game::VehicleSO* first = manager->GetDefaultVehicleSO();
                if (first) {
                    facts.vehicles.push_back(first->AssetName());
                }
                if (const auto* list = manager->GetVehicleSOList()) {
                    for (const auto& vehicle : *list) {
                        // The default is already in front, so it is skipped here, as are empty
                        // references: a list of A, B, C with default B gives B, A, C. A default
                        // that is missing from the list still comes first.
                        if (vehicle.Get() && vehicle.Get() != first) {
                            facts.vehicles.push_back(vehicle.Get()->AssetName());
                        }
                    }
                }
            }
        }
    }
    std::string& description = facts.obstacles;
    description.clear();
    for (auto& [kind, count] : kinds) {
        description +=
            (description.empty() ? "" : ", ") + kind + (count > 1 ? fmt::format(" ×{}", count) : "");
    }
    if (description.empty()) {
        description = "none";
    }
    return true;
}

} // namespace levels
