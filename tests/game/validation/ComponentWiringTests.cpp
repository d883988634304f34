// Level checks of what the components check of themselves when a level loads (vehicle lists, fail tips, mesh
// colliders).

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Gives the level components whose own data is wrong and checks that loading them yields a problem
// at the exact field, not just at the object. The cases cover vehicle lists, fail tips and a mesh
// collider, and run through the shared fixture as name, objects by index, and expected message
// patterns. The tips object is placed under 99 but matched as /objects/\d+, so these cases do not
// depend on the index it ends up with.
class ComponentWiringTest : public LevelChecksTest {};

// The body is the same for the whole table: GetParam hands over one CheckCase, and CaseName
// supplies the test's suffix, so a failure shows up under the name of its case. A new mistake
// needs a new table entry, not a new test.
TEST_P(ComponentWiringTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

// A duplicate is reported at the later entry and points back to the earlier one: Van at 0 and 2
// gives a problem at vehicleSOList/2 that says "also at 0". For tips of the wrong shape the path
// stops where the shape breaks, at _tips for an object in place of the list and at _tips/0 for a
// bare string. In the last tip case tip 0 has no byContains and so answers any Hit, which leaves
// the narrower "Rock" tip after it nothing to answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentWiringTest,
    ::testing::Values(
        CheckCase{
            "VehicleListedTwiceInAClass",
            {{6, R"({"name": "Managers", "components": [{"type": "VehicleManager",
                       "_vehicleClassToUse": {"asset": "data/Vans"},
                       "_vehicleRecordStructList": [{"vehicleClassSO": {"asset": "data/Vans"},
                        "vehicleSOList": [{"asset": "data/Van"}, {"asset": "data/Bus"}, {"asset": "data/Van"}]}]}]})"}},
            {R"(/objects/6/components/0/_vehicleRecordStructList/0/vehicleSOList/2: 'Managers': VehicleManager: )"
             R"(vehicle 'Van' is listed twice in this class \(also at 0\); remove one)"}},
        CheckCase{
            "VehicleClassWithTwoRecords",
            {{6, R"({"name": "Managers", "components": [{"type": "VehicleManager",
                       "_vehicleClassToUse": {"asset": "data/Vans"},
                       "_vehicleRecordStructList": [{"vehicleClassSO": {"asset": "data/Vans"}, "vehicleSOList": [{"asset": "data/Van"}]},
                        {"vehicleClassSO": {"asset": "data/Vans"}, "vehicleSOList": [{"asset": "data/Bus"}]}]}]})"}},
            {R"(/_vehicleRecordStructList/1/vehicleClassSO: 'Managers': VehicleManager: class 'Vans' already has the record at 0)"}},
        // A level's fail tips: a cause it cannot fail with, one that does not exist, the wrong shape,
        // an empty tip and one that an earlier tip always answers first.
        CheckCase{"FailTipForNoCause",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "None", "text": "Press sooner"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/cause: 'Tips': LevelFailTips: a tip needs a cause)"}},
        CheckCase{"FailTipForAnUnknownCause",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Crashed", "text": "Press sooner"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/cause: 'Crashed' is not a value of LevelFailCause)"}},
        CheckCase{"FailTipsNotAList",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips":
                       {"cause": "Hit", "text": "Wait for a gap"}}]})"}},
                  {R"(/objects/\d+/components/0/_tips: expected a list)"}},
        CheckCase{"FailTipAsABareString",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": ["Wait"]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0: expected an object)"}},
        CheckCase{"FailTipSaysNothing",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Hit", "text": ""}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/0/text: .*empty)"}},
        CheckCase{"FailTipNeverShown",
                  {{99, R"({"name": "Tips", "components": [{"type": "LevelFailTips", "_tips": [
                       {"cause": "Hit", "text": "Wait for a gap"},
                       {"cause": "Hit", "byContains": "Rock", "text": "Move the rock"}]}]})"}},
                  {R"(/objects/\d+/components/0/_tips/1: 'Tips': LevelFailTips: never shown, tip 0)"}},
        CheckCase{"MeshColliderNothingBuilds",
                  {{6, R"({"name": "Rock", "components": [{"type": "MeshCollider"}]})"}},
                  {R"(/objects/6/components/0/_indices: 'Rock': MeshCollider has no triangles)"}}),
    CaseName);

} // namespace
} // namespace level_checks
