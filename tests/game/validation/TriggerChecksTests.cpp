// Level checks of the triggers: a trigger component without a trigger collider, or one that hands on what is
// not the scene's own.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Feeds the level checks scenes with one badly set up trigger and compares the reports with the
// expected patterns. The cases go from a trigger component whose collider is not a trigger,
// through bridge references that are wrong, unset or point at an asset, to triggers too thin or
// too far from the road for the vehicle to meet. They set object 4, 5 or 6 of the scene, and the
// same number opens the expected location. As in the other suites, the class only names the suite
// that ties the test to its table.
class TriggerChecksTest : public LevelChecksTest {};

// The body runs once per row of the table, and the row alone decides what is built and expected.
// Rows that differ in one value work as pairs: PathTriggerBesideTheRoad and its inactive twin
// share position, size and path, so only the active flag can explain why one is reported and the
// other is not.
TEST_P(TriggerChecksTest, ReportsEachMistakeAtItsPlace) {
    // Where a report points depends on the mistake, and the patterns pin that down. A bridge
    // reference to the wrong thing is placed at the _bridge field, an unset one at the component,
    // a collider that is too thin at the collider's own component, and a shape the physics leaves
    // out at the object.
    ExpectProblems(GetParam());
}

// Thickness is size times scale: 2 * 0.002 = 0.004, under the 0.01 limit. The distances fit the
// trigger's centre distance less half its box diagonal, with the path at x 0, y 0. For the turn at
// (9, 1) that is sqrt(82) = 9.06 less sqrt(4 + 1 + 0.25) = 2.29, so 6.8; for the brake at (8, 1)
// it is 8.06 less 2.29, so 5.8. Both exceed the body's reach of 3.2. Moving or resizing a trigger
// here changes the number its pattern must hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerChecksTest,
    ::testing::Values(
        CheckCase{
            "TriggerWithoutTriggerCollider",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider"},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': FinishLineEndTrigger has no trigger collider on its object)"}},
        CheckCase{
            "DroneRoadMarkWithoutTriggerCollider",
            {{6,
              R"({"name": "Mark", "components": [{"type": "BoxCollider"}, {"type": "DroneRoadTrigger"}]})"}},
            {R"(/objects/6/components/1: 'Mark': DroneRoadTrigger has no trigger collider on its object)"}},
        CheckCase{
            "BrakeAtObjectWithoutBridge",
            {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger", "_bridge": {"ref": "Road"}}]})"}},
            {R"(/objects/5/components/1/_bridge: 'Road' is not a BridgeStateManager and its object has no )"
             R"(BridgeStateManager component)"}},
        CheckCase{"BrakeWithoutBridge",
                  {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger"}]})"}},
                  {R"(/objects/5/components/1: 'Brake': BridgeTrigger\._bridge is required but not set)"}},
        CheckCase{
            "BrakeAtThePrefabAsset",
            {{5, R"({"name": "Brake", "components": [{"type": "BoxCollider", "_isTrigger": true},
                       {"type": "BridgeTrigger", "_bridge": {"asset": "prefabs/Bridge"}}]})"}},
            {R"(/objects/5/components/1/_bridge: 'Brake': BridgeTrigger\._bridge is not a bridge of this scene)"}},
        // Flattened by its object's scale, the finish line's trigger is passed between two steps; at a
        // scale of 0 the physics leaves the shape out and says so itself.
        CheckCase{
            "TriggerScaledAlmostToNothing",
            {{4,
              R"({"name": "Finish", "transform": {"position": [0, 1, 19], "scale": [1, 0.002, 1]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/0: 'Finish': the trigger collider is 0\.0040 thick in the world )"
             R"(\(one at least 0\.01 thick is met; a scale near 0 on it or a parent\?\), so the vehicle passes through it)"}},
        CheckCase{
            "TriggerScaledToNothing",
            {{4,
              R"({"name": "Finish", "transform": {"position": [0, 1, 19], "scale": [1, 0, 1]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4: BoxCollider on 'Finish' left out of the physics world: size \(4, 2, 1\) at scale )"
             R"(\(1, 0, 1\) must be finite and positive)"}},
        // A turn left beside the road when the road was moved: the vehicle drives past it.
        CheckCase{
            "PathTriggerBesideTheRoad",
            {{6, R"({"name": "Turn", "transform": {"position": [9, 1, 5]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "PathTrigger", "_path": {"ref": "Road/Path"}}]})"}},
            {R"(/objects/6/components/1: 'Turn': the PathTrigger lies 6\.8 beyond its own size from the nearest )"
             R"(path the vehicle drives \('Path'\), out of the reach of the vehicle's body \(3\.2\), so the )"
             R"(vehicle never sets it off; move it onto the road)"}},
        // Within reach of its bridge, but 8 off the road the vehicle drives.
        CheckCase{
            "BrakeBesideTheRoad",
            {{5, R"({"name": "Bridge", "transform": {"position": [0, 0, 12]}, "components": [
                       {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge"}, "_rightPart": {"ref": "Bridge"}}],
                      "children": [{"name": "Brake", "transform": {"position": [8, 1, -3]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})"}},
            {R"(/objects/5/children/0/components/1: 'Brake': the BridgeTrigger lies 5\.8 beyond its own size)"}},
        // A switched-off turn is never met, and that is meant.
        CheckCase{
            "InactivePathTriggerBesideTheRoad",
            {{6, R"({"name": "Turn", "active": false, "transform": {"position": [9, 1, 5]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "PathTrigger", "_path": {"ref": "Road/Path"}}]})"}},
            {}}),
    CaseName);

} // namespace
} // namespace level_checks
