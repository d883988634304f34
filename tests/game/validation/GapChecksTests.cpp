// Level checks of gaps: a gap marked on the route needs something that carries or bridges the
// vehicle over it; a gap off the route is scenery.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

class GapChecksTest : public LevelChecksTest {};

TEST_P(GapChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

// A flight from the drone at the road's start up over the gap at 18.
const char* FLIGHT_OVER_THE_GAP =
    R"({"name": "Flight", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 3, 18], [0, 0, 24]]}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, GapChecksTest,
    ::testing::Values(
        // The bridge still stands where the road once had its river, 6 short of the gap.
        CheckCase{
            "GapWithNothingToCrossIt",
            {{0, ROAD_WITH_A_GAP_AT_18}},
            {R"(/objects/0/children/2/components/0: 'Gap': a gap on the vehicle's route \(path 'Path' )"
             R"(from 15\.\d to 20\.0\) with nothing to cross it: no bridge, ramp, rotating bridge or road, )"
             R"(crane swing or drone flight reaches over it, so the vehicle falls in)"}},
        CheckCase{"GapUnderABridge", {{0, ROAD_WITH_A_GAP_AT_18}, {5, BRIDGE_OVER_THE_GAP_AT_18}}, {}},
        // The crane's claw swings 6 round its tower at x 8, z 10: the arc passes beside the gap's box,
        // across the stretch it spans, as a crane carries a vehicle over a chasm.
        CheckCase{"GapUnderACranesSwing",
                  {{0, ROAD_WITH_A_GAP_AT_18},
                   {1, PICKABLE_CAR},
                   {6, CRANE_BESIDE_THE_ROAD},
                   {7, DROP_OFF_ON_THE_SWING}},
                  {}},
        CheckCase{"GapUnderADronesFlight",
                  {{0, ROAD_WITH_A_GAP_AT_18}, {6, DRONE_FLYING_EAST}, {7, FLIGHT_OVER_THE_GAP}},
                  {}},
        // Moved away, the crane's arc no longer reaches the gap's stretch of road.
        CheckCase{"GapBeyondACranesSwing",
                  {{0, ROAD_WITH_A_GAP_AT_18},
                   {1, PICKABLE_CAR},
                   {6, R"({"name": "Crane", "transform": {"position": [8, 0, -2]}, "components": [
                       {"type": "CraneStateManager", "_raycastPoint": {"ref": "Crane/Claw"}, "_clawBar": {"ref": "Crane/Claw"},
                        "_claw": {"ref": "Crane/Claw"}, "_craneClawAnimation": {"ref": "Crane/Claw"},
                        "_craneClawVisualEffect": {"ref": "Crane/Claw"}}],
                      "children": [{"name": "Claw", "transform": {"position": [0, 5, 6]}, "components": [
                       {"type": "Animator"}, {"type": "CraneClawAnimation", "_animator": {"ref": "Crane/Claw"}},
                       {"type": "MeshFilter"}, {"type": "CraneClawVisualEffect", "_viewMeshFilter": {"ref": "Crane/Claw"}}]}]})"},
                   {7, R"({"name": "DropOff", "transform": {"position": [8, 0.5, 4]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})"}},
                  {R"(/objects/0/children/2/components/0: 'Gap': a gap on the vehicle's route)"}},
        // A gap no path drives through is a river in the scenery, whatever crosses it.
        CheckCase{"GapOffTheRoute",
                  {{6, R"({"name": "River", "transform": {"position": [30, 0, 10]},
                       "components": [{"type": "RoadGap", "_size": [4, 4, 8]}]})"}},
                  {}},
        // A machine's own gap (the footprint of its moving deck) is crossed by the machine.
        CheckCase{"GapOfTheBridgeItself",
                  {{6, R"({"name": "Swing", "transform": {"position": [0, 0, 6]}, "components": [
                       {"type": "BridgeStateManager", "_leftPart": {"ref": "Swing"}, "_rightPart": {"ref": "Swing"}},
                       {"type": "RoadGap", "_size": [4, 4, 2]}]})"}},
                  {}}),
    CaseName);

// Geometry no level should have — a path of no length, a lane and a gap at the map's far corners,
// a trigger flattened to nothing — is reported where it is written, never a crash or a hang.
class DegenerateGeometryTest : public LevelChecksTest {};

TEST_F(DegenerateGeometryTest, EveryProblemIsPlacedAndTheRunEnds) {
    CheckCase c{
        "Degenerate",
        {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 0], [0, 0, 0]]}]},
                       {"name": "Gap", "transform": {"position": [-99999, 0, 99999], "scale": [10000, 0, 10000]},
                        "components": [{"type": "RoadGap", "_size": [100000, 100000, 100000]}]}]})"},
         {6, R"({"name": "Light", "transform": {"position": [99999, 99999, -99999]}, "components": [
                       {"type": "MeshFilter", "_primitive": "Box"}, {"type": "MeshRenderer", "_materials": [null]},
                       {"type": "TrafficLightStateManager", "_trafficLightRenderer": {"ref": "Light"},
                        "_trafficLightTrigger": {"ref": "Light/Stop"}}],
                      "children": [
                       {"name": "Stop", "tag": "TrafficLight", "layer": "Traffic", "transform": {"scale": [0, 0, 0]},
                        "components": [{"type": "BoxCollider", "_isTrigger": true}]},
                       {"name": "Spawner", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "TrafficCarSpawner",
                        "_trafficLight": {"ref": "Light"}, "_trafficCars": [{"asset": "prefabs/MovingCar"}]}]}]})"},
         {7,
          R"({"name": "Turn", "transform": {"position": [0, 1, 0], "scale": [0.001, 0.001, 0.001]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "PathTrigger", "_path": {"ref": "Road/Path"}}]})"}},
        {}};
    ContentValidation result = Validate(c);
    std::string all;
    for (const std::string& p : result.problems) {
        all += p + "\n";
        EXPECT_TRUE(std::regex_search(p, std::regex(R"(Level\.scene\.json:\d+:\d+: /objects/\d)"))) << p;
    }
    // The spawner facing straight down, and the flattened turn, are named.
    EXPECT_NE(all.find("'Spawner': the spawner faces straight up or down"), std::string::npos) << all;
    EXPECT_NE(all.find("'Turn': the trigger collider is 0.0010 thick"), std::string::npos) << all;
}

} // namespace
} // namespace level_checks
