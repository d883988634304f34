#pragma once

// A small working level and a table-test fixture for the level checks: each case replaces or adds
// objects, and the validator must report exactly the expected problems, each placed at an authored
// object of the level's file.

#include "engine/content/ContentValidator.h"
#include "engine/log/Log.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace level_checks {

using engine::ContentValidation;
using engine::Log;
using engine::ValidateContent;
using testing_support::TempDir;

/// A coin the vehicle collects when it passes through it.
inline std::string CoinAt(const std::string& position, const std::string& name) {
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + position + R"(}, "components": [
     {"type": "SphereCollider", "_isTrigger": true, "_radius": 0.9},
     {"type": "Collectable", "_collectableSO": {"asset": "data/Coin"}}]})";
}

/// The objects of a small working level, by index; a case replaces some and adds others.
inline std::vector<std::string> GoodLevel() {
    return {
        // 0: the road: a path over a slab on the road layer
        R"({"name": "Road", "children": [
             {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
             {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 10]},
              "components": [{"type": "BoxCollider", "_size": [4, 0.5, 24]}]}]})",
        // 1: the vehicle, with its road check's ray point ahead of its centre
        R"({"name": "Car", "layer": "Vehicle", "components": [
             {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
             {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
             {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
              "_pathLayer": ["Path"]}],
            "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})",
        // 2: a coin on the road
        CoinAt("[0, 1, 10]", "Coin"),
        // 3: the establishment
        R"({"name": "Shop", "transform": {"position": [0, 0, 22]}, "components": [
             {"type": "Animator"},
             {"type": "Hospital", "_establishmentSO": {"asset": "data/Shop"}, "_animator": {"ref": "Shop"}}]})",
        // 4: the finish
        R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
              "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})",
        // 5: a bridge with its brake
        R"({"name": "Bridge", "transform": {"position": [0, 0, 12]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
            "children": [{"name": "Brake", "transform": {"position": [0, 1, -3]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})",
    };
}

struct CheckCase {
    const char* name;
    std::vector<std::pair<size_t, std::string>> replace; // index → object; an index past the end adds
    std::vector<const char*> expected;                   // one regex per problem, in any order
};

// Test listings and failures show the case's name rather than the bytes of its fields.
inline void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<CheckCase>& info) {
    return info.param.name;
}

class LevelChecksTest : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    /// Writes the level (with a case's changes) and the files it needs, then validates the folder.
    ContentValidation Validate(const CheckCase& c) {
        std::vector<std::string> objects = GoodLevel();
        for (auto& [index, object] : c.replace) {
            if (index < objects.size()) {
                objects[index] = object;
            } else {
                objects.push_back(object);
            }
        }
        std::string scene = "{\"objects\": [\n";
        for (size_t i = 0; i < objects.size(); ++i) {
            scene += (i ? ",\n" : "") + objects[i];
        }
        dir.Write("project.json", R"({"layers": {"8": "Path", "9": "Vehicle", "11": "Traffic"}})");
        dir.Write("prefabs/Car.prefab.json", R"({"name": "Car", "tag": "TrafficCar", "components": [
                      {"type": "TrafficCarMovement", "_raycastPoint": {"ref": "."}, "_trafficLayer": ["Traffic"]}]})");
        dir.Write("build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
        dir.Write("prefabs/MovingCar.prefab.json",
                  R"({"name": "MovingCar", "tag": "TrafficCar", "components": [
                      {"type": "TrafficCarMovement", "_speed": 7, "_lifeTime": 30, "_raycastPoint": {"ref": "."},
                       "_trafficLayer": ["Traffic"]}]})");
        dir.Write("prefabs/Twins.prefab.json",
                  R"({"name": "Twins", "children": [{"name": "Half"}, {"name": "Half"}]})");
        dir.Write("data/Coin.asset.json", R"({"type": "CollectableSO", "value": 10})");
        dir.Write("data/Hang.asset.json", R"({"type": "PickableSettingsSO", "_heightOffset": -2})");
        dir.Write("data/Shop.asset.json", R"({"type": "EstablishmentSO", "fee": 100})");
        dir.Write("prefabs/Confetti.prefab.json", R"({"name": "Confetti"})");
        dir.Write("data/Van.asset.json",
                  R"({"type": "VehicleSO", "vehiclePrefab": {"asset": "prefabs/Confetti"}})");
        dir.Write("data/Bus.asset.json",
                  R"({"type": "VehicleSO", "vehiclePrefab": {"asset": "prefabs/Confetti"}})");
        dir.Write("data/Vans.asset.json", R"({"type": "VehicleClassSO"})");
        dir.Write("prefabs/Bridge.prefab.json",
                  R"({"name": "Bridge", "components": [{"type": "BridgeStateManager",
                      "_leftPart": {"ref": "."}, "_rightPart": {"ref": "."}}]})");
        dir.Write("scenes/Level.scene.json", scene + "\n]}");
        return ValidateContent(dir.Path());
    }
    /// Validates the case's level: each expected pattern matches its own problem (the checks' order
    /// is not part of what they promise), and every problem is placed at an authored object.
    void ExpectProblems(const CheckCase& c) {
        ContentValidation result = Validate(c);
        std::string all;
        for (auto& p : result.problems) {
            all += p + "\n";
        }
        ASSERT_EQ(result.problems.size(), c.expected.size()) << all;
        std::vector<bool> used(result.problems.size(), false);
        for (const char* expected : c.expected) {
            std::regex pattern(expected);
            bool found = false;
            for (size_t i = 0; i < result.problems.size() && !found; ++i) {
                if (!used[i] && std::regex_search(result.problems[i], pattern)) {
                    used[i] = found = true;
                }
            }
            EXPECT_TRUE(found) << "no problem matches " << expected << "\n" << all;
        }
        for (const std::string& problem : result.problems) {
            EXPECT_TRUE(std::regex_search(problem, std::regex(R"(Level\.scene\.json:\d+:\d+: /objects/\d)")))
                << "placed at an authored object: " << problem;
        }
    }

    TempDir dir;
};

// Bits of objects the cases of several checks share.
inline const char* CAR_ON_ROAD_WITH_DETOUR_TRIGGER =
    R"({"name": "Turn", "transform": {"position": [0, 1, 5]}, "components": [
     {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
     {"type": "PathTrigger", "_path": {"ref": "Detour"}}]})";

// A drone at the road's start whose flight runs east, off across the land; its enter trigger, on the
// road, stops the vehicle with its centre over the drone.
inline const char* DRONE_FLYING_EAST =
    R"({"name": "Drone", "transform": {"position": [0, 0, 0]}, "components": [
     {"type": "DronePathFollower", "_path": {"ref": "Flight"}},
     {"type": "DroneStateManager", "_enteringRoadBar": {"ref": "Drone/Deck"}, "_exitingRoadBar": {"ref": "Drone/Deck"},
      "_roadPart": {"ref": "Drone/Deck"}, "_path": {"ref": "Road/Path"}, "_driveOffPath": {"ref": "Road/Path"}}],
     "children": [
      {"name": "Deck"},
      {"name": "EnterTrigger", "transform": {"position": [0, 1, 2]}, "components": [
       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 0.4]},
       {"type": "DroneEnterTrigger", "_drone": {"ref": "Drone"}}]}]})";
inline const char* FLIGHT_EAST =
    R"({"name": "Flight", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [20, 0, 0]]}]})";

// A vehicle a crane can pick (it hangs 2 below the claw), and a crane beside the road at x 8 whose
// claw hangs 6 out along its arm, over z 16 before it swings.
inline const char* PICKABLE_CAR = R"({"name": "Car", "layer": "Vehicle", "components": [
     {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
     {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
     {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5, "_pathLayer": ["Path"]},
     {"type": "PickableSetting", "_pickableSettingsSo": {"asset": "data/Hang"}}],
    "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})";
inline const char* CRANE_BESIDE_THE_ROAD =
    R"({"name": "Crane", "transform": {"position": [8, 0, 10]}, "components": [
     {"type": "CraneStateManager", "_raycastPoint": {"ref": "Crane/Claw"}, "_clawBar": {"ref": "Crane/Claw"},
      "_claw": {"ref": "Crane/Claw"}, "_craneClawAnimation": {"ref": "Crane/Claw"},
      "_craneClawVisualEffect": {"ref": "Crane/Claw"}}],
    "children": [{"name": "Claw", "transform": {"position": [0, 5, 6]}, "components": [
     {"type": "Animator"}, {"type": "CraneClawAnimation", "_animator": {"ref": "Crane/Claw"}},
     {"type": "MeshFilter"}, {"type": "CraneClawVisualEffect", "_viewMeshFilter": {"ref": "Crane/Claw"}}]}]})";

// A drop-off zone on the circle the crane's claw swings, off the road.
inline const char* DROP_OFF_ON_THE_SWING =
    R"({"name": "DropOff", "transform": {"position": [8, 0.5, 16]}, "components": [
     {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
     {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})";

// The road of the working level ending at 16, a gap marked from 15 to 21 where it stops.
inline const char* ROAD_WITH_A_GAP_AT_18 = R"({"name": "Road", "children": [
     {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
     {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 8]},
      "components": [{"type": "BoxCollider", "_size": [4, 0.5, 16]}]},
     {"name": "Gap", "transform": {"position": [0, 0, 18]}, "components": [{"type": "RoadGap", "_size": [4, 4, 6]}]}]})";

// The working level's bridge moved over that gap, its brake on the road before it.
inline const char* BRIDGE_OVER_THE_GAP_AT_18 =
    R"({"name": "Bridge", "transform": {"position": [0, 0, 18]}, "components": [
     {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
    "children": [{"name": "Brake", "transform": {"position": [0, 1, -4]}, "components": [
     {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
     {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})";

} // namespace level_checks
