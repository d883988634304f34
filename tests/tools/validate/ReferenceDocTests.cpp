/*
 * Tests two text listings of the validator: the type reference and the control points of a scene's
 * paths. The reference must equal the committed document byte for byte, after a few sample rows
 * have been checked by themselves. The path listing is run on a tiny scene whose distances can be
 * worked out by hand.
 */
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace testing_support;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReferenceDocTest, TheCommittedReferenceIsWhatTheFieldTablesSay) {
    // Error output is dropped here, not merged, because a stray warning in the captured text would
    // break the comparison with the document.
    ProcessResult listed = RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " --list-types 2>/dev/null");
    // Stops the test on failure, since comparing the output of a failed run would only bury the
    // real cause.
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    // Fields with their type, range and default, and enumerations with their values.
    EXPECT_NE(listed.output.find("| `_acceleration` | number | 1 to 10 | `3` |"), std::string::npos);
    // These samples are checked apart from the document, so a listing that lost such rows still
    // fails after the document has been regenerated from it.
    EXPECT_NE(listed.output.find("| `_path` | reference to SplinePath | required | `none` |"),
              std::string::npos);
    EXPECT_NE(listed.output.find("| PathEndMode | Loop = 0, Reverse = 1, Stop = 2 |"), std::string::npos);
    EXPECT_NE(listed.output.find("### RoadGap"), std::string::npos);

    std::string committed = ReadFile(std::string(CLEARWAY_SOURCE_DIR) + "/docs/reference.md");
    if (committed == listed.output) {
        return;
    }
    std::istringstream a(committed), b(listed.output);
    std::string lineA, lineB;
    int line = 1;
    // Walks both texts together and stops at the first unequal pair or where one of them ends.
    // `line` starts at 1 and grows with each equal pair: if two lines agree and the third differs,
    // it ends at 3, with the differing lines left in lineA and lineB for the message.
    while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) {
        ++line;
    }
    ADD_FAILURE() << "docs/reference.md is stale (first difference at line " << line
                  << ":\n  committed: " << lineA << "\n  generated: " << lineB
                  << ")\nRegenerate it from the build tree:\n"
                     "  ./build/dev/tools/clearway-validate --list-types > docs/reference.md";
}

} // namespace

namespace {

TEST(ScenePathsTest, PrintsEachControlPointWithItsDistanceAlongThePath) {
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json"]})");
    // The parent is moved to x = 1 and the points lie along z, so the listing must show world
    // positions with x at 1.000. The spacing is uneven on purpose of the check: the middle point
    // is 5 along a path of 20, where an even share per point would give 10.
    dir.Write("scenes/A.scene.json", R"({"objects": [{"name": "Road", "transform": {"position": [1, 0, 0]},
        "children": [{"name": "Path", "components": [
          {"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 5], [0, 0, 20]]}]}]}]})");
    ProcessResult listed =
        RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " --paths scenes/A " + ShellQuote(dir.Path()));
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("Road/Path: length 20.000\n"
                                 "  point 0 at (1.000, 0.000, 0.000): distance 0.000\n"
                                 "  point 1 at (1.000, 0.000, 5.000): distance 5.000\n"
                                 "  point 2 at (1.000, 0.000, 20.000): distance 20.000\n"),
              std::string::npos)
        << listed.output;

    // The folder is valid but holds no such scene, so the error has to name the scene asked for.
    ProcessResult missing =
        RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " --paths scenes/B " + ShellQuote(dir.Path()));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("scenes/B"), std::string::npos) << missing.output;
}

} // namespace
