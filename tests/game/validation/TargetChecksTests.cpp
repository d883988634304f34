// Level checks of beacons that mark something and only draw.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

class TargetChecksTest : public LevelChecksTest {};

TEST_P(TargetChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetChecksTest,
    ::testing::Values(
        // A beacon draws where its target is: one marking nothing, or with something that collides
        // and could change the level's outcome, is named at its field.
        CheckCase{
            "BeaconsWithoutATargetOrWithACollider",
            {{6,
              R"({"name": "Mark", "components": [{"type": "TargetBeacon", "_chevron": {"ref": "Mark/Chevron"}}],
                           "children": [{"name": "Chevron"}]})"},
             {7, R"({"name": "Mark2", "components": [{"type": "TargetBeacon", "_target": {"ref": "Bridge"}}],
                           "children": [{"name": "Ring", "components": [{"type": "BoxCollider", "_isTrigger": true}]}]})"}},
            {R"(/objects/6/components/0/_target: 'Mark': TargetBeacon._target is not set, so the beacon marks nothing; set it to the object it marks)",
             R"(/objects/7/components/0/_ring: 'Mark2': the beacon has no ring, column or chevron to draw)",
             R"(/objects/7/children/0: 'Ring': a collider inside the beacon 'Mark2'; a beacon is only drawn)"}},
        CheckCase{
            "BeaconAtAMissingObject",
            {{6, R"({"name": "Mark", "components": [{"type": "TargetBeacon", "_target": {"ref": "DropOff"},
                           "_chevron": {"ref": "Mark"}}]})"}},
            {R"(/objects/6/components/0/_target: no object .DropOff. for reference .DropOff.)"}}),
    CaseName);

} // namespace
} // namespace level_checks
