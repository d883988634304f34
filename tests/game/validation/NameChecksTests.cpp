// Level checks of names: siblings that share a name, references that go through such a name, and
// a missing reference's suggestions.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

class NameChecksTest : public LevelChecksTest {};

TEST_P(NameChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

// The working level's car with its path named by the case.
std::string CarOnPath(const std::string& ref) {
    return R"({"name": "Car", "layer": "Vehicle", "components": [
     {"type": "BoxCollider", "_center": [0, 1, 0], "_size": [1.8, 1.6, 3.6]},
     {"type": "PlayerPathFollower", "_path": {"ref": ")" +
           ref + R"("}},
     {"type": "PlayerRaycast", "_raycastPoint": {"ref": "Car/RayPoint"}, "_rayDistance": 5, "_pathLayer": ["Path"]}],
    "children": [{"name": "RayPoint", "transform": {"position": [0, 0.5, 0.6]}}]})";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameChecksTest,
    ::testing::Values(
        // A copy of the road left with its name: the car's path goes through the shared name.
        CheckCase{
            "TwoRootsShareAName",
            {{6, R"({"name": "Road", "transform": {"position": [40, 0, 0]}})"}},
            {R"(/objects/6: 'Road': 2 objects at the scene's root share this name \(the first is /objects/0\), )"
             R"(and a reference by the name finds only that first one; give each object its own name)",
             R"(/objects/1/components/1/_path: reference 'Road/Path' goes through 'Road', a name 2 objects )"
             R"(at the scene's root share; it finds the first \(/objects/0\))"}},
        CheckCase{
            "TwoChildrenShareAName",
            {{5, R"({"name": "Bridge", "transform": {"position": [0, 0, 12]}, "components": [
                       {"type": "BridgeStateManager", "_leftPart": {"ref": "Bridge/Deck"}, "_rightPart": {"ref": "Bridge/Deck"}}],
                      "children": [{"name": "Deck"}, {"name": "Deck", "transform": {"position": [0, 0, 2]}},
                       {"name": "Brake", "transform": {"position": [0, 1, -3]}, "components": [
                        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                        {"type": "BridgeTrigger", "_bridge": {"ref": "Bridge"}}]}]})"}},
            {R"(/objects/5/children/1: 'Deck': 2 objects under 'Bridge' share this name \(the first is )"
             R"(/objects/5/children/0\))",
             R"(/objects/5/components/0/_leftPart: reference 'Bridge/Deck' goes through 'Deck', a name 2 )"
             R"(objects under 'Bridge' share)",
             R"(/objects/5/components/0/_rightPart: reference 'Bridge/Deck' goes through 'Deck')"}},
        // Two children a prefab brings with one name are the prefab's own affair, not each level's.
        CheckCase{"PrefabChildrenShareAName", {{6, R"({"name": "Pair", "prefab": "prefabs/Twins"})"}}, {}},
        // However many share it, a name is one problem.
        CheckCase{
            "ManyRootsShareAName",
            {{6, R"({"name": "Post"})"}, {7, R"({"name": "Post"})"}, {8, R"({"name": "Post"})"}},
            {R"(/objects/7: 'Post': 3 objects at the scene's root share this name \(the first is /objects/6\))"}},
        // A child the scene adds to an instance beside the prefab's own children of that name is the
        // scene's to rename.
        CheckCase{
            "ChildAddedBesideAPrefabChildOfItsName",
            {{6, R"({"name": "Pair", "prefab": "prefabs/Twins", "children": [{"name": "Half"}]})"}},
            {R"(/objects/6/children/0: 'Half': 3 objects under 'Pair' share this name \(the first is /objects/6\))"}},
        CheckCase{"MisspeltReference",
                  {{1, CarOnPath("Road/Pth")}},
                  {R"(/objects/1/components/1/_path: no object 'Road/Pth' for reference 'Road/Pth' )"
                   R"(\(closest: Road/Path, Road, Road/Slab\))"}},
        // The path named as if it stood at the root: the object of that name under another parent
        // comes first, however far its full path is spelt from the reference.
        CheckCase{
            "ReferenceToAnObjectThatMoved",
            {{1, CarOnPath("Path")}},
            {R"(/objects/1/components/1/_path: no object 'Path' for reference 'Path' \(closest: Road/Path\))"}}),
    CaseName);

} // namespace
} // namespace level_checks
