// tools/compose-campaign.py: the whole-campaign replay joined from each level's solution, written
// by hand (version 1) or recorded in a window (version 2).

#include "engine/input/ReplayFormat.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string SOURCE = CLEARWAY_SOURCE_DIR;

ProcessResult Compose(const std::string& assets, const std::string& replays, const std::string& out) {
    return RunProcess("python3 " + ShellQuote(SOURCE + "/tools/compose-campaign.py") + " --assets " +
                      ShellQuote(assets) + " --replays " + ShellQuote(replays) + " --out " + ShellQuote(out) +
                      " 2>&1");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// The shipped solutions are all written by hand: the campaign stays their own lines, so the
// committed campaign is exactly what the tool makes of them (recompose after changing one).
TEST(ComposeCampaignTest, TheShippedSolutionsComposeToTheCommittedCampaign) {
    TempDir dir;
    ProcessResult r = Compose(CLEARWAY_ASSETS_DIR, SOURCE + "/tests/replays", dir.Path() + "/campaign.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("20 levels"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("(version 1)"), std::string::npos) << r.output;
    EXPECT_EQ(dir.Read("campaign.json"), ReadAll(SOURCE + "/tests/replays/campaign-solution.replay.json"));
}

// Level 1 played in a 540x960 window with --fixed-step (under Xvfb, by xdotool): the recording runs
// on past NEXT into level 2 and ends with the window closed. Joined with the written solutions, the
// campaign still wins every level once from a fresh install and wraps back to the first.
TEST(ComposeCampaignTest, AWindowRecordingJoinsTheWrittenSolutionsAndTheCampaignStillWins) {
    TempDir dir;
    fs::copy(SOURCE + "/tests/replays", dir.Path() + "/replays");
    fs::copy_file(SOURCE + "/tests/tools/compose-campaign/level1-window-fixed-step.replay.json",
                  dir.Path() + "/replays/level1-solution.replay.json", fs::copy_options::overwrite_existing);
    const std::string campaign = dir.Path() + "/campaign.json";
    ProcessResult composed = Compose(CLEARWAY_ASSETS_DIR, dir.Path() + "/replays", campaign);
    ASSERT_EQ(composed.exitCode, 0) << composed.output;
    EXPECT_NE(composed.output.find("(version 2)"), std::string::npos) << composed.output;

    engine::ReplayData data;
    std::string error;
    ASSERT_TRUE(engine::ParseReplay(dir.Read("campaign.json"), campaign, data, error)) << error;
    EXPECT_EQ(data.ScreenAt(0), glm::ivec2(540, 960));
    // Cut at the NEXT tap, seen at frame 1418 of the recording: level 2 (written) starts after it.
    EXPECT_NE(data.frames[1418].buttonsReleased, 0u);
    EXPECT_EQ(data.ScreenAt(1419), glm::ivec2(1080, 1920));
    EXPECT_EQ(data.frames[1419].pointer, glm::vec2(0.0f)) << "the written solution's own start";

    ProcessResult run =
        RunProcess(ShellQuote(CLEARWAY_APP_PATH) + " --headless --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) +
                   " --replay " + ShellQuote(campaign) + " --prefs-dir " + ShellQuote(dir.Path() + "/prefs") +
                   " --events " + ShellQuote(dir.Path() + "/events.jsonl") + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string trace = dir.Read("events.jsonl");
    EXPECT_EQ(Count(trace, R"("name":"OnLevelComplete")"), 20u);
    EXPECT_EQ(Count(trace, R"("name":"OnLevelFail")"), 0u);
    EXPECT_EQ(Count(trace, R"("kind":"scene","index":3)"), 2u) << "level 1, and again after the wrap";
    EXPECT_NE(dir.Read("prefs/prefs.json").find("\"TotalScore\": 3020"), std::string::npos);
}

// Two levels on small files: a real-time recording keeps its frame times and screen, what it held
// after NEXT is cut, the next solution starts from its own state, and after the last level only the
// ending's CONTINUE is tapped.
TEST(ComposeCampaignTest, RecordingsKeepTheirFrameTimesAndScreensAndLoseWhatFollowsNext) {
    TempDir dir;
    dir.Write("assets/build.json", R"({"scenes": ["scenes/Boot.scene.json", "scenes/Level1.scene.json",
      "scenes/Level2.scene.json"]})");
    // Start tap between two frames, a held press, NEXT between two frames, then the window idled.
    dir.Write("replays/level1-solution.replay.json",
              R"({"version": 2, "frameTime": 0.02, "screen": [540, 960],
 "frames": [
  {"pointer": [270, 550], "repeat": 30},
  {"pressed": 1, "released": 1},
  {"frameTime": 0.03, "pointer": [85, 144], "buttons": 1, "pressed": 1, "repeat": 2},
  {"buttons": 0, "released": 1, "frameTime": 0.02, "repeat": 5},
  {"pointer": [270, 326], "pressed": 1, "released": 1},
  {"pointer": [10, 10], "keys": ["Space"], "keysPressed": ["Space"]},
  {"repeat": 40}
]})");
    dir.Write("replays/level2-solution.replay.json", R"({"version": 1, "frames": [
  {"pointer": [540, 1100], "repeat": 10},
  {"buttons": 1, "repeat": 3},
  {"buttons": 0},
  {"repeat": 120}
]})");
    const std::string out = dir.Path() + "/campaign.json";
    ProcessResult r = Compose(dir.Path() + "/assets", dir.Path() + "/replays", out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    engine::ReplayData data;
    std::string error;
    ASSERT_TRUE(engine::ParseReplay(dir.Read("campaign.json"), out, data, error)) << error;
    // Level 1: 30 + 1 + 2 + 5 + the NEXT frame; level 2: 10 + 3 + its release frame; the ending:
    // 150 + 1 + a 3-frame tap on CONTINUE + its release; the wrap: 120.
    ASSERT_EQ(data.frames.size(), 39u + 14u + 155u + 120u) << dir.Read("campaign.json");
    EXPECT_DOUBLE_EQ(data.FrameTimeAt(0), 0.02);
    EXPECT_DOUBLE_EQ(data.FrameTimeAt(31), 0.03);
    EXPECT_DOUBLE_EQ(data.FrameTimeAt(33), 0.02);
    EXPECT_NE(data.frames[30].buttonsPressed & data.frames[30].buttonsReleased, 0u);
    EXPECT_EQ(data.frames[38].pointer, glm::vec2(270, 326));
    EXPECT_NE(data.frames[38].buttonsReleased, 0u);
    EXPECT_FALSE(data.frames[38].keys.any()) << "the key held after NEXT was cut";
    EXPECT_EQ(data.ScreenAt(39), glm::ivec2(1080, 1920));
    EXPECT_DOUBLE_EQ(data.FrameTimeAt(39), 1.0 / 60.0);
    EXPECT_EQ(data.frames[39].pointer, glm::vec2(540, 1100));
    EXPECT_EQ(data.frames[49].buttons, 1u);
    for (size_t i = 53; i < data.frames.size(); ++i) {
        const bool onContinue = i >= 53 + 151 && i < 53 + 154;
        EXPECT_EQ(data.frames[i].buttons, onContinue ? 1u : 0u) << "frame " << i << " after the last level";
        EXPECT_EQ(data.frames[i].buttonsPressed | data.frames[i].buttonsReleased, 0u) << "frame " << i;
    }
    EXPECT_EQ(data.frames[53 + 151].pointer, glm::vec2(540, 500)) << "the ending's CONTINUE";

    struct Case {
        const char* replay;
        const char* message;
    };
    for (const Case& c :
         {Case{R"({"version": 3, "screen": [1, 1], "frames": []})", "version 3"},
          Case{R"({"version": 2, "screen": [540, 960], "frames": [{"repeat": 9}]})", "no tap at all"},
          Case{R"({"version": 2, "screen": [540, 960], "frames": [{"buttons": 1}]})",
               "still held at the end"},
          Case{R"({"version": 2, "frames": [{"buttons": 1}, {"buttons": 0}]})", "needs its \"screen\""},
          Case{R"({"version": 2, "screen": [540, 960], "frames": [{"buton": 1}]})",
               "/frames/0: unknown field buton"}}) {
        SCOPED_TRACE(c.replay);
        dir.Write("replays/level1-solution.replay.json", c.replay);
        ProcessResult bad = Compose(dir.Path() + "/assets", dir.Path() + "/replays", out);
        EXPECT_NE(bad.exitCode, 0);
        EXPECT_NE(bad.output.find("level1-solution.replay.json: "), std::string::npos) << bad.output;
        EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
    }
}

} // namespace
