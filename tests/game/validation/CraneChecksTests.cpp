// Level checks of a drop-off zone on each crane's swing.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Sets a crane beside the road and varies the drop-off zone, to check that a crane which could
// never put its vehicle down is reported. The problem is expected at the crane's component, not at
// the zone, as there may be no zone to point to.
class CraneChecksTest : public LevelChecksTest {};

TEST_P(CraneChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

// The zone at x 30, z 10 is 22 from the crane's centre at x 8, z 10; less the swing of 6.0 and the
// 1.4 from the middle of its 2 by 2 box to a corner, that leaves the 14.6 expected. The inactive
// zone lies right on the swing, so being switched off is its one mistake, and it counts as no
// zone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CraneChecksTest,
    ::testing::Values(
        CheckCase{
            "CraneWithoutADropOffZone",
            {{6, CRANE_BESIDE_THE_ROAD}},
            {R"(/objects/6/components/0: 'Crane': the level has no live drop-off zone \(a )"
             R"(CraneDropOffTrigger with a trigger box\), so a vehicle this crane picks is never put down)"}},
        CheckCase{
            "CraneDropOffOffTheSwing",
            {{6, CRANE_BESIDE_THE_ROAD},
             {7, R"({"name": "DropOff", "transform": {"position": [30, 0.5, 10]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})"}},
            {R"(/objects/6/components/0: 'Crane': no drop-off zone under the claw's swing \(its claw swings )"
             R"(6\.0 from the crane; the nearest zone, 'DropOff', lies 14\.6 off that circle, at most 1\), so a )"
             R"(picked vehicle is never put down; move a CraneDropOffZone under the swing)"}},
        CheckCase{"CraneWithAnInactiveDropOffZone",
                  {{6, CRANE_BESIDE_THE_ROAD},
                   {7, R"({"name": "DropOff", "active": false, "transform": {"position": [8, 0.5, 16]},
                       "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [2, 1, 2]},
                       {"type": "CraneDropOffTrigger", "_path": {"ref": "Road/Path"}}]})"}},
                  {R"(/objects/6/components/0: 'Crane': the level has no live drop-off zone)"}}),
    CaseName);

} // namespace
} // namespace level_checks
