// Level checks of brakes within reach of their obstacle.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Puts brakes in bad places in a small level and checks that the level checks name each one at its
// JSON path. A case gives a name, the objects to place by their index in the level, and regular
// expressions for the messages expected; ExpectProblems from the shared fixture makes the
// comparison.
class BrakeChecksTest : public LevelChecksTest {};

TEST_P(BrakeChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrakeChecksTest,
    ::testing::Values(
        CheckCase{
            "BrakeFarFromItsBridge",
            {{5, R"({"name": "Bridge", "transform": {"position": [0, 0, 30]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
            "children": [{"name": "Brake", "transform": {"position": [0, 1, -25]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})"}},
            {R"(/objects/5/children/0/components/1: 'Brake': the BridgeTrigger stands 25\.0 from its _bridge )"
             R"('Bridge' \(at most 12\), so the vehicle is held where nothing is to be worked; move the brake )"}},
        CheckCase{
            "BrakeAndBridgeAtOppositeEdgesOfTheMap",
            {{5, R"({"name": "Bridge", "transform": {"position": [99999, 0, 99999]}, "components": [
             {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}]})"},
             {6, R"({"name": "Brake", "transform": {"position": [-99999, 1, -99999]}, "components": [
             {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
             {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]})"}},
            {R"(/objects/6/components/1: 'Brake': the BridgeTrigger stands 28283\d\.\d from its _bridge 'Bridge')",
             R"(/objects/6/components/1: 'Brake': the BridgeTrigger lies 14141\d\.\d beyond its own size from the )"
             R"(nearest path the vehicle drives)"}}),
    CaseName);

} // namespace
} // namespace level_checks
