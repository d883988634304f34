/*
 * Feeds manifest text to the level and campaign parsers and checks that faulty text is refused
 * with a message that says what is wrong, then reads the manifests in the source tree. GOOD is the
 * valid text, and Broken swaps one fragment of it to make most of the faulty rows. ShippedContext
 * supplies the build list and the replays folder that scene and replay names are checked against,
 * so the level tests depend on the real assets and replays as well as on their own text.
 */
#include "levels/Manifest.h"

#include "levels/SceneObstacles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace levels;

namespace {

// The rows below give line and column in this text, so a change to its layout moves the places
// they expect: the title's value is at 3:12, after two spaces, "title": and one more space.
const char* GOOD = R"({
  "scene": "Level1",
  "title": "Windmill River",
  "theme": "a river valley",
  "teaches": "the push button",
  "replays": [
    {"file": "level1-solution.replay.json", "expect": "complete", "score": 110},
    {"file": "level1-bridge-raised-under-vehicle.replay.json", "expect": "fail", "cause": "RoadLost"}
  ],
  "moment": {"replay": "level1-solution.replay.json", "frame": 640, "caption": "the bridge comes down"}
})";

/// GOOD with `from` replaced by `to` (which must occur).
std::string Broken(const std::string& from, const std::string& to) {
    std::string text = GOOD;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Replaces the first occurrence only. A missing fragment is reported above and the text
    // returned as it is, since replace at npos would throw.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

ManifestContext ShippedContext(std::vector<std::string>& scenes) {
    std::string error;
    EXPECT_TRUE(ReadBuildList(CLEARWAY_ASSETS_DIR, scenes, error)) << error;
    // The context holds a pointer to the caller's vector, so scenes has to outlive it; both
    // callers declare the vector first.
    return {&scenes, std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays"};
}

TEST(LevelManifestTest, ABrokenManifestIsNamedWithItsFilePlaceAndProblem) {
    struct Case {
        std::string text;
        std::string place;   // line:column of the faulty value
        std::string problem; // pointer and message
    };
    // The place depends on the fault. A wrong value or an unknown field is placed at the value:
    // "thme" starts at column 3, its value at 4:11. A missing field has no value, so the object
    // that lacks it is named: 1:1 for the title, 7:5 for the first replay's score. The row with
    // both an empty "replays" and "unused" expects the unknown field, so that fault has to be
    // reported ahead of the empty list, which the row after it tests alone.
    const std::vector<Case> cases = {
        {"{\"scene\": \"Level1\",", "1:", "Level1.level.json:1:"},
        {"[1, 2]", "1:1", "a manifest is a JSON object"},
        {Broken(R"("title": "Windmill River",)", ""), "1:1", "'title' is missing"},
        {Broken(R"("title": "Windmill River")", R"("title": "")"), "3:12", "/title: must not be empty"},
        {Broken(R"("theme")", R"("thme")"), "4:11", "/thme: unknown field 'thme'"},
        {Broken(R"("scene": "Level1")", R"("scene": "Level99")"), "2:12",
         "/scene: there is no scene 'Level99' in the build list"},
        {Broken(R"("replays": [)", R"("replays": [], "unused": [)"), "6:28",
         "/unused: unknown field 'unused'"},
        {std::string(GOOD).substr(0, std::string(GOOD).find(R"("replays")")) +
             R"("replays": [], "moment": {}})",
         "6:14", "/replays: must be a list of at least one replay"},
        {Broken(R"("score": 110)", R"("score": 11.5)"), "7:76", "/replays/0/score: must be a whole number"},
        {Broken(R"("expect": "complete", "score": 110)", R"("expect": "complete")"), "7:5",
         "/replays/0: 'score' is missing"},
        {Broken(R"("expect": "fail")", R"("expect": "failed")"), "8:74",
         "/replays/1/expect: must be \"complete\" or \"fail\", not \"failed\""},
        {Broken(R"(, "cause": "RoadLost")", ""), "8:5", "/replays/1: 'cause' is missing"},
        {Broken(R"("level1-bridge-raised-under-vehicle.replay.json")", R"("level1-solution.replay.json")"),
         "8:14", "/replays/1/file: 'level1-solution.replay.json' is listed twice"},
        {Broken(R"("level1-bridge-raised-under-vehicle.replay.json")", R"("level1-gone.replay.json")"),
         "8:14", "/replays/1/file: there is no replay 'level1-gone.replay.json' in"},
        {Broken(R"("file": "level1-solution.replay.json")", R"("file": "../level1-solution.replay.json")"),
         "7:14", "must be a file name in the replays folder"},
        {Broken(R"("replay": "level1-solution.replay.json")", R"("replay": "level2-solution.replay.json")"),
         "10:24", "/moment/replay: 'level2-solution.replay.json' is not one of this level's replays"},
        {Broken(R"("frame": 640)", R"("frame": 0)"), "10:64", "/moment/frame: must be a whole number from 1"},
        // The sweep's rules, and a solution for a vehicle of its own.
        {Broken(R"("moment": {)", R"("sweep": {"timed": [0]}, "moment": {)"), "10:23",
         "/sweep/timed/0: must be an action number from 1"},
        {Broken(R"("moment": {)", R"("sweep": {"intro": true}, "moment": {)"), "10:22",
         "/sweep/intro: unknown field 'intro'"},
        {Broken(R"("moment": {)", R"("sweep": {"timed": [2], "optional": [2]}, "moment": {)"), "10:22",
         "/sweep/timed: action 2 cannot be both timed and optional"},
        {Broken(R"("score": 110})", R"("score": 110, "vehicle": "../Van"})"), "7:92",
         "/replays/0/vehicle: '../Van' is not a vehicle asset name"},
        {Broken(R"("expect": "complete", "score": 110})",
                R"("expect": "complete", "score": 110, "vehicle": "Van"})"),
         "6:14", "/replays: lists no solution for the default vehicle"},
    };
    std::vector<std::string> scenes;
    ManifestContext context = ShippedContext(scenes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseLevelManifest("tests/levels/Level1.level.json", c.text, context);
            // Reached when nothing was thrown; the failure is recorded and the loop goes on with
            // the next row.
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& e) {
            std::string message = e.what();
            // rfind from position 0 can match at the start alone, so the message has to open with
            // the file and the place.
            EXPECT_EQ(message.rfind("tests/levels/Level1.level.json:" + c.place, 0), 0u) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

TEST(LevelManifestTest, ACampaignManifestNeedsItsReplayScoreAndLevelCount) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"replay": "campaign-solution.replay.json", "score": 1860})", "'levels' is missing"},
        {R"({"replay": "campaign-solution.replay.json", "score": -1, "levels": 13})",
         "/score: must be a whole"},
        {R"({"replay": "campaign.json", "score": 1, "levels": 13})",
         "/replay: 'campaign.json' is not a replay"},
        {R"({"replay": "campaign-solution.replay.json", "score": 1, "levels": 0})",
         "/levels: must be a whole"},
    };
    for (auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(
            {
                try {
                    ParseCampaignManifest("campaign.json", text);
                } catch (const ManifestError& e) {
                    EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
                    // Rethrown so that EXPECT_THROW sees the exception too: the inner handler
                    // checks the words, the macro the type, and text that is accepted fails there.
                    throw;
                }
            },
            ManifestError);
    }
}

TEST(LevelManifestTest, EveryShippedManifestReadsAgainstTheBuildListAndTheReplays) {
    std::vector<std::string> scenes;
    ManifestContext context = ShippedContext(scenes);
    const std::string dir = std::string(CLEARWAY_SOURCE_DIR) + "/tests/levels";
    size_t read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // campaign.json lies in the same folder but has other fields; it is skipped here and read
        // after the loop.
        if (name.find(".level.json") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(name);
        LevelManifest m;
        EXPECT_NO_THROW(m = ReadLevelManifest(entry.path().string(), context));
        EXPECT_EQ(name, m.scene + ".level.json") << "a manifest is named after its scene";
        ++read;
    }
    // Without the count, a folder with no level manifests in it would pass with none of them
    // checked.
    EXPECT_GT(read, 0u);
    EXPECT_NO_THROW(ReadCampaignManifest(dir + "/campaign.json", context));
}

} // namespace
