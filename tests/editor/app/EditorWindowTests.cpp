/*
 * Runs the editor program as a child process and judges it from outside, by its exit code, what it
 * prints and the picture it writes. One test opens a level in a window, one passes options that
 * must be refused, and one runs the check mode on a text file. Each body is compiled only when
 * CLEARWAY_EDIT_PATH is defined and is a skip otherwise; the window test also skips when DISPLAY
 * is unset or empty.
 */
#include "support/RunProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

TEST(EditorWindowTest, OpensALevelWithItsPanelsAndFindingsAndTakesAPicture) {
#ifndef CLEARWAY_EDIT_PATH
    GTEST_SKIP() << "clearway-edit was not built (no libimgui-dev): run scripts/bootstrap";
#else
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no display: the editor's picture test needs one (Xvfb :97 & DISPLAY=:97)";
    }
    fs::path out = fs::temp_directory_path() / "clearway-edit-window-test.png";
    // A picture left by an earlier run would satisfy the checks below even if this run wrote
    // nothing.
    fs::remove(out);
    ProcessResult r = RunProcess(
        ShellQuote(CLEARWAY_EDIT_PATH) + " Level2 --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) +
        " --orbit --select RiverBridge --size 1280x800 --frames 12 --screenshot " + ShellQuote(out.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(PngSize(out.string()), std::make_pair(1280u, 800u)) << r.output;
    // A bare frame of the level compresses far smaller than one with four panels of text over it.
    EXPECT_GT(fs::file_size(out), 60000u);
    fs::remove(out);
#endif
}

TEST(EditorWindowTest, BadOptionsExitWithCodeTwoAndSayWhy) {
#ifndef CLEARWAY_EDIT_PATH
    GTEST_SKIP() << "clearway-edit was not built (no libimgui-dev): run scripts/bootstrap";
#else
    // The arguments are joined unquoted, so the shell splits "--size 10" into an option and its
    // value, and "Level1 Level2" into two scenes.
    for (auto [args, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"--bogus", "unknown option '--bogus'"},
             {"--size 10", "--size needs WIDTHxHEIGHT"},
             {"--frames 0", "--frames needs a whole number above 0"},
             {"Level1 Level2", "one scene at a time"},
             {"--check", "usage: clearway-edit --check"}}) {
        ProcessResult r = RunProcess(ShellQuote(CLEARWAY_EDIT_PATH) + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
#endif
}

TEST(EditorWindowTest, TheCheckModeListsWhatTheValidatorFindsInUnsavedText) {
#ifndef CLEARWAY_EDIT_PATH
    GTEST_SKIP() << "clearway-edit was not built (no libimgui-dev): run scripts/bootstrap";
#else
    fs::path text = fs::temp_directory_path() / "clearway-edit-check.scene.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // editor reads it.
    std::ofstream(text)
        << R"({"name": "Level1", "objects": [{"name": "A", "components": [{"type": "Spinnr"}]}]})";
    ProcessResult r = RunProcess(ShellQuote(CLEARWAY_EDIT_PATH) + " --check scenes/Level1.scene.json " +
                                 ShellQuote(text.string()) + " " + ShellQuote(CLEARWAY_ASSETS_DIR));
    // Findings give 1, which keeps them apart from the 2 of a bad option.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Level1.scene.json:1:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unknown component type 'Spinnr'"), std::string::npos) << r.output;
    fs::remove(text);
#endif
}

} // namespace
