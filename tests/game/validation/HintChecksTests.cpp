// Level checks of hints that fit their panel.

#include "game/validation/LevelCheckFixture.h"

namespace level_checks {
namespace {

// Shares the fixture's folder and console switch, under a suite name of its own.
class HintChecksTest : public LevelChecksTest {};

TEST_P(HintChecksTest, ReportsEachMistakeAtItsPlace) {
    // The two expected problems may arrive in either order, but no third one is allowed.
    ExpectProblems(GetParam());
}

// Object 6 breaks both fields, with 43 characters against a limit of 28 and an empty line. Object
// 7 has a 16-character title and a filled line, so it must add no problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintChecksTest,
    ::testing::Values(CheckCase{
        "HintsTooLongOrEmpty",
        {{6, R"({"name": "Hint", "components": [
                       {"type": "HintText", "_title": "Lower the bridge when you stop at the river",
                        "_line": "", "_titleText": {"ref": "Hint/Title"}, "_lineText": {"ref": "Hint/Title"}}],
                      "children": [{"name": "Title", "components": [{"type": "Text"}]}]})"},
         {7, R"({"name": "Fine", "components": [
                       {"type": "HintText", "_title": "Lower the bridge", "_line": "Press the button at the river",
                        "_titleText": {"ref": "Hint/Title"}, "_lineText": {"ref": "Hint/Title"}}]})"}},
        {R"(/objects/6/components/0/_title: 'Hint': the hint's title has 43 characters, more than 28)",
         R"(/objects/6/components/0/_line: 'Hint': the hint's line is empty)"}}),
    CaseName);

} // namespace
} // namespace level_checks
