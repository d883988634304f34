// Level checks of traffic that meets the vehicle.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// A crossing light whose stop volume the cars see, and a spawner of moving cars placed by the case.
std::string CrossingWithSpawner(const std::string& transform) {
    return R"({"name": "Light", "transform": {"position": [0, 0, 10]}, "components": [
     {"type": "MeshFilter", "_primitive": "Box"}, {"type": "MeshRenderer", "_materials": [null]},
     {"type": "TrafficLightStateManager", "_trafficLightRenderer": {"ref": "Light"},
      "_trafficLightTrigger": {"ref": "Light/Stop"}}],
    "children": [
     {"name": "Stop", "tag": "TrafficLight", "layer": "Traffic", "transform": {"position": [-4, 0, 0]},
      "components": [{"type": "BoxCollider", "_isTrigger": true}]},
     {"name": "Spawner", "transform": )" +
           transform + R"(, "components": [{"type": "TrafficCarSpawner", "_trafficLight": {"ref": "Light"},
      "_trafficCars": [{"asset": "prefabs/MovingCar"}]}]}]})";
}

class TrafficChecksTest : public LevelChecksTest {};

TEST_P(TrafficChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrafficChecksTest,
    ::testing::Values(
        CheckCase{
            "StopVolumeTheCarsCannotSee",
            {{6, R"({"name": "Light", "components": [
                       {"type": "MeshFilter", "_primitive": "Box"}, {"type": "MeshRenderer", "_materials": [null]},
                       {"type": "TrafficLightStateManager", "_trafficLightRenderer": {"ref": "Light"},
                        "_trafficLightTrigger": {"ref": "Light/Stop"}}],
                      "children": [
                       {"name": "Stop", "tag": "TrafficLight", "components": [{"type": "BoxCollider", "_isTrigger": true}]},
                       {"name": "Spawner", "components": [{"type": "TrafficCarSpawner", "_trafficLight": {"ref": "Light"},
                        "_trafficCars": [{"asset": "prefabs/Car"}]}]}]})"}},
            {R"(/objects/6/components/2/_trafficLightTrigger: 'Light': the stop volume 'Stop' must be a trigger )"
             R"(tagged "TrafficLight" on a layer in the cars' _trafficLayer \(Traffic\))"}},
        // The cars drive from 12 left of the road to the right, across it.
        CheckCase{"LaneAcrossTheRoute",
                  {{6, CrossingWithSpawner(R"({"position": [-12, 0, 0], "rotation": [0, 90, 0]})")}},
                  {}},
        // Copied from a crossing where the road ran the other way: the lane runs beside the road.
        CheckCase{
            "LaneBesideTheRoute",
            {{6, CrossingWithSpawner(R"({"position": [-12, 0, 0]})")}},
            {R"(/objects/6/children/1/components/0: 'Spawner': its traffic lane \(210 long from )"
             R"(\(-12\.0, 10\.0\) heading \(0\.00, 1\.00\)\) never meets the vehicle's route: at best it )"
             R"(passes 12\.0 beside and 0\.0 above or below path 'Path' \(at most 3 and 3\), so the light )"
             R"('Light' holds nothing back)"}},
        // Turned the wrong way, the cars drive off from the road.
        CheckCase{"LaneTurnedAwayFromTheRoute",
                  {{6, CrossingWithSpawner(R"({"position": [-12, 0, 0], "rotation": [0, -90, 0]})")}},
                  {R"('Spawner': its traffic lane .* at best it passes 12\.0 beside)"}},
        // A lane on a bridge high over the road crosses it in plan but never meets the vehicle.
        CheckCase{
            "LaneOverpassingTheRoute",
            {{6, CrossingWithSpawner(R"({"position": [-12, 8, 0], "rotation": [0, 90, 0]})")}},
            {R"('Spawner': its traffic lane .* passes 0\.0 beside and 8\.0 above or below path 'Path')"}},
        // Cars that never move make no lane to check (the crossing is idle scenery).
        CheckCase{"SpawnerOfCarsThatNeverMove",
                  {{6, R"({"name": "Light", "components": [
                       {"type": "MeshFilter", "_primitive": "Box"}, {"type": "MeshRenderer", "_materials": [null]},
                       {"type": "TrafficLightStateManager", "_trafficLightRenderer": {"ref": "Light"},
                        "_trafficLightTrigger": {"ref": "Light/Stop"}}],
                      "children": [
                       {"name": "Stop", "tag": "TrafficLight", "layer": "Traffic", "components": [{"type": "BoxCollider", "_isTrigger": true}]},
                       {"name": "Spawner", "transform": {"position": [40, 0, 0]}, "components": [{"type": "TrafficCarSpawner",
                        "_trafficLight": {"ref": "Light"}, "_trafficCars": [{"asset": "prefabs/Car"}]}]}]})"}},
                  {}}),
    CaseName);

} // namespace
} // namespace level_checks
