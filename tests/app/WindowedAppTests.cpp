// The executable with a window: what happens without a display, and a windowed run's screenshot.

#include "engine/render/Texture.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Windowed runs of the game: no sound card, and no leak check at exit. That check stops every thread,
// the software GL driver's among them, and on a loaded machine its tracer has crashed on them; the
// renderer is checked for leaks in-process by the render tests.
const std::string WINDOWED = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";

std::string App(const std::string& args) {
    return ShellQuote(CLEARWAY_APP_PATH) + " --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) + " " + args;
}

TEST(WindowedAppTest, WithoutADisplayExitsTwoAndNamesHeadless) {
    TempDir dir;
    ProcessResult r = RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                 App("--frames 1 --prefs-dir " + ShellQuote(dir.Path())));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(WindowedAppTest, AnOpenGlOlderThanNeededExitsTwoAndSaysWhatItFound) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no DISPLAY is set: needs an X server (./scripts/test starts Xvfb)";
    }
    TempDir dir;
    // Mesa can pretend to be older than it is.
    ProcessResult r = RunProcess("MESA_GL_VERSION_OVERRIDE=3.0 " + WINDOWED +
                                 App("--frames 1 --prefs-dir " + ShellQuote(dir.Path())));
    if (r.output.find("Mesa") == std::string::npos && r.exitCode == 0) {
        GTEST_SKIP() << "the GL driver is not Mesa: its version cannot be lowered";
    }
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("OpenGL 3.3 core is needed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'3.0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(WindowedAppTest, WindowedRunsWriteAScreenshotOfTheirSize) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no DISPLAY is set: a windowed run needs an X server (./scripts/test starts Xvfb)";
    }
    TempDir dir;
    for (const char* context : {"", "--gles"}) {
        std::string shot = dir.Path() + "/shot.png";
        fs::remove(shot);
        ProcessResult r =
            RunProcess(WINDOWED + App(std::string("--frames 3 --size 200x320 ") + context + " --screenshot " +
                                      ShellQuote(shot) + " --prefs-dir " + ShellQuote(dir.Path())));
        EXPECT_EQ(r.exitCode, 0) << context << "\n" << r.output;
        EXPECT_EQ(PngSize(shot), std::make_pair(200u, 320u)) << context;
        EXPECT_NE(r.output.find("frames=3"), std::string::npos) << r.output;
    }
    // Headless runs draw nothing: the option is refused before anything runs, not a crash or a file.
    std::string shot = dir.Path() + "/headless.png";
    ProcessResult r = RunProcess(App("--headless --frames 1 --screenshot " + ShellQuote(shot) +
                                     " --prefs-dir " + ShellQuote(dir.Path())));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--screenshot needs a window"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("frames="), std::string::npos) << "nothing ran: " << r.output;
    EXPECT_FALSE(fs::exists(shot));
}

/// The colour at (x, y) of a PNG, counted from the picture's bottom-left.
glm::vec4 PixelOf(const std::string& png, int x, int y) {
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture picture;
    std::string error;
    EXPECT_TRUE(picture.LoadImage(bytes.data(), bytes.size(), png, error)) << error;
    return picture.GetPixel(x, y);
}

// The shipped level 7 through the real kit: the preview shows it started, the 3D dashboard over the
// lower screen, where the start screen (and, before, the vehicle menu) showed the road or the menu.
TEST(WindowedAppTest, APreviewShowsTheLevelStartedWithItsDashboardAtEitherShape) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no DISPLAY is set: a preview draws in a window (./scripts/test starts Xvfb)";
    }
    TempDir dir;
    struct Case {
        const char* scene;
        const char* size;
        uint32_t w, h;
        int x, y; ///< a point on the dashboard's panel, from the bottom-left
    };
    for (const Case& c : {Case{"Level7", "540x960", 540, 960, 270, 30},
                          Case{"scenes/Level7.scene.json", "960x540", 960, 540, 770, 520}}) {
        SCOPED_TRACE(c.scene);
        std::string shot = dir.Path() + "/preview.png";
        fs::remove(shot);
        ProcessResult r = RunProcess(WINDOWED + App(std::string("--preview ") + c.scene + " --size " +
                                                    c.size + " --screenshot " + ShellQuote(shot) +
                                                    " --events " + ShellQuote(dir.Path() + "/events.jsonl")));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("frames=1 scene=9"), std::string::npos) << r.output;
        ASSERT_EQ(PngSize(shot), std::make_pair(c.w, c.h));
        glm::vec4 panel = PixelOf(shot, c.x, c.y);
        EXPECT_LT(panel.r + panel.g + panel.b, 0.6f) << "the dark dashboard panel";
        EXPECT_GT(panel.b, panel.r) << "navy, not the black behind the menu";
        std::string events = dir.Read("events.jsonl");
        EXPECT_NE(events.find("\"OnLevelStart\""), std::string::npos);
    }
    ProcessResult missing = RunProcess(
        WINDOWED + App("--preview scenes/Nope --screenshot " + ShellQuote(dir.Path() + "/nope.png")));
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("--preview scenes/Nope: "), std::string::npos) << missing.output;
}

// A 1080x1920 solution previewed in a 540x960 window: its taps are scaled, so the crane grabs the
// rock at the recorded moment.
TEST(WindowedAppTest, APreviewAtAReplaysFrameScalesItsTapsToAWindowOfTheSameShape) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no DISPLAY is set: a preview draws in a window (./scripts/test starts Xvfb)";
    }
    TempDir dir;
    std::string shot = dir.Path() + "/at-120.png";
    ProcessResult r = RunProcess(
        WINDOWED +
        App("--preview 9 --replay " +
            ShellQuote(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/level7-solution.replay.json") +
            " --frames 120 --size 540x960 --screenshot " + ShellQuote(shot) + " --events " +
            ShellQuote(dir.Path() + "/events.jsonl")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("frames=120 scene=9"), std::string::npos) << r.output;
    EXPECT_EQ(PngSize(shot), std::make_pair(540u, 960u));
    EXPECT_EQ(r.output.find("will not match"), std::string::npos) << r.output;
    std::string events = dir.Read("events.jsonl");
    EXPECT_NE(events.find("\"OnPushButtonPressed\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"OnCranePickedUp\""), std::string::npos) << events;
}

TEST(WindowedAppTest, ARecordingInASmallWindowReplaysHeadlessToTheSameState) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no DISPLAY is set: a windowed run needs an X server (./scripts/test starts Xvfb)";
    }
    TempDir dir;
    const std::string replay = dir.Path() + "/window.replay.json";
    // The first level's start screen animates with game time, so the state shows whether the
    // replay stepped by the window's real frame times.
    ProcessResult recorded =
        RunProcess(WINDOWED + App("--scene 3 --frames 90 --size 270x480 --record " + ShellQuote(replay) +
                                  " --prefs-dir " + ShellQuote(dir.Path() + "/a")));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    EXPECT_NE(dir.Read("window.replay.json").find("\"screen\": [270, 480]"), std::string::npos);
    ProcessResult replayed = RunProcess(App("--headless --scene 3 --replay " + ShellQuote(replay) +
                                            " --prefs-dir " + ShellQuote(dir.Path() + "/b")));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    auto summary = [](const std::string& output) {
        size_t at = output.find("clearway: frames=");
        return at == std::string::npos ? std::string("(none)")
                                       : output.substr(at, output.find('\n', at) - at);
    };
    EXPECT_EQ(summary(replayed.output), summary(recorded.output));
    EXPECT_NE(summary(recorded.output).find("frames=90 scene=3"), std::string::npos) << recorded.output;
}

} // namespace
