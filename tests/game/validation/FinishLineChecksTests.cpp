// Level checks of one live finish line at the end of the route.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Changes the finish of a small level and checks that a finish which is missing, doubled, switched
// off, badly linked or out of the vehicle's way is reported. Objects placed at index 4 take the
// place of the level's own finish, while those at 6 are added beside it, which is how a case
// chooses between a wrong finish and an extra one. The expected path tells which object gets the
// blame.
class FinishLineChecksTest : public LevelChecksTest {};

// The patterns often stop before the end of the message, so the wording after that point can
// change without breaking a case. Brackets and dots that belong to the message are escaped, as the
// texts are regular expressions, and the raw strings keep those backslashes readable.
TEST_P(FinishLineChecksTest, ReportsEachMistakeAtItsPlace) {
    ExpectProblems(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishLineChecksTest,
    ::testing::Values(
        CheckCase{
            "FinishAtObjectWithoutEstablishment",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Road"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1/_establishmentObject: 'Finish': FinishLineEndTrigger\._establishmentObject )"
             R"('Road' has no establishment component \(Hospital, Prison\))"}},
        CheckCase{
            "SecondFinishLine",
            {{6, R"({"name": "OldFinish", "transform": {"position": [0, 1, 20]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/6/components/1: 'OldFinish': a second finish line in the level \(the first is 'Finish'\))"}},
        CheckCase{
            "InactiveFinishLine",
            {{4, R"({"name": "Finish", "active": false, "transform": {"position": [0, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line is inactive, so the vehicle reaches the end )"
             R"(and the level never completes; set "active": true)"}},
        CheckCase{
            "DisabledFinishLineBesideALiveOne",
            // The live one is the level's only finish: the switched-off one is named, not counted twice.
            {{6, R"({"name": "OldFinish", "transform": {"position": [0, 1, 20]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "enabled": false, "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/6/components/1: 'OldFinish': the finish line is inactive)"}},
        CheckCase{
            "InactiveFinishStartTrigger",
            {{6, R"({"name": "Doors", "transform": {"position": [0, 1, 16]}, "children": [
                       {"name": "Start", "active": false, "components": [
                        {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                        {"type": "FinishLineStartTrigger", "_establishmentObject": {"ref": "Shop"}}]}]})"}},
            {R"(/objects/6/children/0/components/1: 'Start': the FinishLineStartTrigger is inactive, so the )"
             R"(establishment's doors never open)"}},
        CheckCase{
            "FinishLineFarBeforeTheRouteEnds",
            {{4, R"({"name": "Finish", "transform": {"position": [0, 1, 4]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line stands 0\.0 beside and 16\.0 before the end of )"
             R"(path 'Path' \(at most 3 beside and 8 before\), so the vehicle stops without meeting it; move the )"
             R"(establishment to the end of the vehicle's route)"}},
        CheckCase{"FinishLineBesideTheRoad",
                  {{4, R"({"name": "Finish", "transform": {"position": [9, 1, 19]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
                  {R"('Finish': the finish line stands 9\.0 beside and 1\.0 before the end of path 'Path')"}},
        CheckCase{
            "FinishLineAtTheMapsCorner",
            {{4, R"({"name": "Finish", "transform": {"position": [99999, 1, -99999]}, "components": [
                       {"type": "BoxCollider", "_isTrigger": true, "_size": [4, 2, 1]},
                       {"type": "FinishLineEndTrigger", "_establishmentObject": {"ref": "Shop"},
                        "_confettiPrefab": {"asset": "prefabs/Confetti"}}]})"}},
            {R"(/objects/4/components/1: 'Finish': the finish line stands 14141\d\.\d beside and 20\.0 before the )"
             R"(end of path 'Path')"}},
        CheckCase{
            "NoFinishLine",
            {{4, R"({"name": "Finish"})"}},
            {R"(/objects/1/components/1: 'Car': the level has no finish line, so it never completes)"}}),
    CaseName);

} // namespace
} // namespace level_checks
