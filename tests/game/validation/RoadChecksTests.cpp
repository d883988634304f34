// Level checks of road under every path the vehicle can be handed.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Runs the level checks on small scenes written as JSON and compares what they report with
// patterns giving the problem and its place. A case sets scene objects by index and lists the
// reports it expects; the index comes back in the location, so a trigger set as object 6 is
// reported under /objects/6. The cases vary where the road lies, its layer and its marked gaps,
// and hand over paths through ramp, turn, drone exit and crane drop-off triggers. The class adds
// nothing to the shared fixture: it gives this table its own suite name, which the test and its
// instantiation must both use.
class RoadChecksTest : public LevelChecksTest {};

// GoogleTest runs this body once for each CheckCase in the table below, as a separate test, so one
// failing case does not hide the others. A single case can be picked with a filter on
// Cases/RoadChecksTest and its suffix. The body must stay free of anything particular to one
// scene: a new situation is added as a row in the table, not as a branch here.
TEST_P(RoadChecksTest, ReportsEachMistakeAtItsPlace) {
    // The expected texts are regular expressions, so literal dots and parentheses are escaped, as
    // in 15\.5, while .* skips wording a case does not care about. Some give the whole location
    // and others start at the object's name, as with 'Car' in RoadOnAnotherLayer. Neighbouring
    // string literals with no comma between them join into one pattern; a comma lost between two
    // patterns would merge two expected reports into one. An empty last list marks a level the
    // checks should have nothing to say about, which guards against false alarms.
    ExpectProblems(GetParam());
}

// Slabs are centred on their position, so 16 long at z 8 covers 0 to 16 of a path 20 long.
// Starting at z 5, the vehicle needs no road before its slab, which covers 4 to 24. With the ray
// point 2 ahead, the hole from 10 to 18 is met while the vehicle is at 8 to 16, so the RoadGap
// (centre 14, length 8) has to be matched where the ray falls, not where the vehicle is. A detour
// without road is reported at the trigger's _path, not at the path object. GoogleTest needs the
// suffixes from CaseName to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoadChecksTest,
    ::testing::Values(
        CheckCase{"WorkingLevel", {}, {}},
        CheckCase{
            "RampJumpPathOffTheRoadWithoutARoadGap",
            {{6, R"({"name": "Ramp", "components": [
                       {"type": "Animator"},
                       {"type": "RampStateManager", "_animator": {"ref": "Ramp"}, "_rampDirectionalArrowGroup": {"ref": "Ramp/Arrows"}}],
                      "children": [
                       {"name": "Arrows", "components": [{"type": "RampDirectionalArrowGroup"}]},
                       {"name": "Jump", "components": [{"type": "SplinePath", "_points": [[0, 0, 2], [6, 0, 4], [0, 0, 6]]}]},
                       {"name": "Start", "transform": {"position": [0, 1, 2]}, "components": [
                        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                        {"type": "RampStartTrigger", "_ramp": {"ref": "Ramp"}, "_jumpPath": {"ref": "Ramp/Jump"},
                         "_flatPath": {"ref": "Road/Path"}}]},
                       {"name": "End", "components": [
                        {"type": "RampEndTrigger", "_ramp": {"ref": "Ramp"}, "_landPath": {"ref": "Road/Path"}}]}]})"}},
            {R"(/objects/6/children/3/components/0: 'End': RampEndTrigger has no trigger collider)",
             R"(/objects/6/children/2/components/1/_jumpPath: 'Start': no road on layer Path .* along path 'Jump')"}},
        CheckCase{
            "RoadEndsBeforeThePath",
            {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 8]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 16]}]}]})"}},
            {R"(/objects/1/components/1/_path: 'Car': no road on layer Path within 5 below the vehicle's road )"
             R"(check from 15\.5 to 20\.0 along path 'Path')"}},
        CheckCase{"RoadOnAnotherLayer",
                  {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "transform": {"position": [0, -0.25, 10]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 24]}]}]})"}},
                  {R"('Car': no road on layer Path .* from 0\.0 to 20\.0)"}},
        CheckCase{
            "NoRoadBehindWhereTheVehicleStarts",
            {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Slab", "layer": "Path", "transform": {"position": [0, -0.25, 14]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 20]}]}]})"},
             {1, R"({"name": "Car", "layer": "Vehicle", "transform": {"position": [0, 0, 5]}, "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
                        "_pathLayer": ["Path"]}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})"}},
            {}},
        CheckCase{"GapMarkedWithARoadGap", {{0, ROAD_WITH_A_GAP_AT_18}, {5, BRIDGE_OVER_THE_GAP_AT_18}}, {}},
        CheckCase{"GapWhereTheRoadCheckLooksAheadOfTheVehicle",
                  {{0, R"({"name": "Road", "children": [
                       {"name": "Path", "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]}]},
                       {"name": "Near", "layer": "Path", "transform": {"position": [0, -0.25, 5]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 10]}]},
                       {"name": "Far", "layer": "Path", "transform": {"position": [0, -0.25, 20]},
                        "components": [{"type": "BoxCollider", "_size": [4, 0.5, 4]}]},
                       {"name": "Gap", "transform": {"position": [0, 0, 14]},
                        "components": [{"type": "RoadGap", "_size": [4, 4, 8]}]}]})"},
                   {1, R"({"name": "Car", "layer": "Vehicle", "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5,
                        "_pathLayer": ["Path"]}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 2]}}]})"}},
                  {}},
        CheckCase{
            "PathTriggerHandsAPathWithoutRoad",
            {{6, CAR_ON_ROAD_WITH_DETOUR_TRIGGER},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 5], [20, 0, 5]]}]})"}},
            {R"(/objects/6/components/1/_path: 'Turn': no road on layer Path .* along path 'Detour')"}},
        CheckCase{
            "DroneExitTriggerHandsAPathWithoutRoad",
            {{6, R"({"name": "ExitGate", "transform": {"position": [0, 1, 5]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "DroneExitTrigger", "_path": {"ref": "Detour"}}]})"},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 5], [20, 0, 5]]}]})"}},
            {R"(/objects/6/components/1/_path: 'ExitGate': no road on layer Path .* along path 'Detour')"}},
        CheckCase{
            "CraneDropOffHandsAPathWithoutRoad",
            {{6, R"({"name": "DropOff", "transform": {"position": [0, 0.5, 15]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 1, 6]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Detour"}}]})"},
             {7,
              R"({"name": "Detour", "components": [{"type": "SplinePath", "_points": [[0, 0, 15], [20, 0, 15]]}]})"}},
            {R"(/objects/6/components/1/_path: 'DropOff': no road on layer Path .* along path 'Detour')"}},
        CheckCase{"RibbonRoadWithItsColliderFirst",
                  {{0, R"({"name": "Road", "layer": "Path", "components": [
                       {"type": "MeshCollider"}, {"type": "RoadRibbon", "_path": {"ref": "Road/Path"}},
                       {"type": "MeshFilter"}],
                      "children": [{"name": "Path", "components": [
                       {"type": "SplinePath", "_points": [[0, 0, -2], [0, 0, 22]]}]}]})"},
                   {1, R"({"name": "Car", "layer": "Vehicle", "components": [
                       {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
                       {"type": "PlayerPathFollower", "_path": {"ref": "Road/Path"}},
                       {"type": "PlayerRaycast", "_rayDistance": 5, "_pathLayer": ["Path"],
                        "_raycastPoint": {"ref": "Car/RayPoint"}}],
                       "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0]}}]})"}},
                  {}}),
    CaseName);

} // namespace
} // namespace level_checks
