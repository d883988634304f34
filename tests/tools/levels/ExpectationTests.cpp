/*
 * Checks, on hand-built data and without starting the game, how a run is judged against what its
 * replay or campaign should do, and how a trace is written and read back. Event and Scene make
 * trace entries, Evidence adds an exit code, an error line and a score, and two table tests
 * compare the verdicts of CheckReplay and CheckCampaign. The last test takes JSON event lines
 * through ReadEventLines, FormatTrace, ParseExpectedTrace and FirstDivergence in turn.
 */
#include "levels/EventTrace.h"
#include "levels/Expectation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace levels;

namespace {

TraceEntry Event(long frame, std::string name, std::string cause = "") {
    TraceEntry e;
    e.frame = frame;
    e.kind = "event";
    e.name = std::move(name);
    e.sender = "Managers";
    e.cause = std::move(cause);
    return e;
}

// Scenes made here share one name, so beside the frame the index alone tells them apart: a check
// for the first level has to go by sceneIndex.
TraceEntry Scene(long frame, int index) {
    TraceEntry e;
    e.frame = frame;
    e.kind = "scene";
    e.name = "Level";
    e.sceneIndex = index;
    return e;
}

RunEvidence Evidence(std::vector<TraceEntry> events, std::optional<long> score, int exitCode = 0) {
    // The error line is in each run, passing ones too, so its presence alone must not fail a run;
    // with exit code 1 the verdict is expected to quote it.
    return {exitCode, "clearway: a scene did not load: Level1.scene.json:3:4: broken\n", std::move(events),
            score};
}

TEST(LevelExpectationTest, AReplayGivesItsResultOrSaysWhyNot) {
    const ReplayExpectation complete{"a.replay.json", Outcome::Complete, 110, "", ""};
    // A fail is matched by its cause and not by a score: the 0 here meets a run that scored 10,
    // and the verdict is still ok.
    const ReplayExpectation hit{"b.replay.json", Outcome::Fail, 0, "Hit", ""};
    struct Case {
        const char* what;
        // Refers to one of the two locals above, which outlive the table; a temporary written into
        // a row would be gone once the vector is built.
        const ReplayExpectation& expected;
        RunEvidence run;
        bool ok;
        std::string result;
    };
    // The rows also fix what outweighs what: exit code 1 beats a completion with the right score,
    // and a fail at frame 500 beats a completion at 900.
    const std::vector<Case> cases = {
        {"completed with the score", complete, Evidence({Event(900, "OnLevelComplete")}, 110), true,
         "solved"},
        {"completed, another score", complete, Evidence({Event(900, "OnLevelComplete")}, 100), false,
         "MISMATCH: solved, but TotalScore is 100, expected 110"},
        {"completed, no score saved", complete, Evidence({Event(900, "OnLevelComplete")}, std::nullopt),
         false, "TotalScore is none"},
        {"failed instead", complete, Evidence({Event(500, "OnLevelFail", "Hit")}, 110), false,
         "MISMATCH: expected the level completed, but it failed: Hit at frame 500"},
        {"completed after a fail", complete,
         Evidence({Event(500, "OnLevelFail", "Hit"), Event(900, "OnLevelComplete")}, 110), false,
         "failed: Hit"},
        {"neither", complete, Evidence({}, 110), false, "neither completed nor failed"},
        {"the game stopped", complete, Evidence({Event(900, "OnLevelComplete")}, 110, 1), false,
         "MISMATCH: the game exited with 1: clearway: a scene did not load"},
        {"failed with the cause", hit, Evidence({Event(500, "OnLevelFail", "Hit")}, 10), true, "failed: Hit"},
        {"failed, another cause", hit, Evidence({Event(500, "OnLevelFail", "RoadLost")}, std::nullopt), false,
         "MISMATCH: expected a fail (Hit), but it failed: RoadLost"},
        {"completed instead", hit, Evidence({Event(900, "OnLevelComplete")}, 110), false,
         "but the level was completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v = CheckReplay(c.expected, c.run);
        EXPECT_EQ(v.ok, c.ok);
        // A fragment is enough here, but "solved" would also be found in "MISMATCH: solved, but
        // ...", so the ok flag is what keeps the two apart.
        EXPECT_NE(v.result.find(c.result), std::string::npos) << v.result;
    }
}

TEST(LevelExpectationTest, TheCampaignCompletesEveryLevelOnceAndWrapsToTheFirst) {
    const CampaignManifest campaign{"campaign.json", "campaign-solution.replay.json", 300, 2};
    auto levels = [](std::vector<TraceEntry> tail) {
        // Scene index 3 is the first level, completed at frame 100, and 4 the second, completed at
        // 300. The tail is appended unsorted, so its frames have to be later than 300; Scene(350,
        // 3) there is the wrap.
        std::vector<TraceEntry> events = {Scene(0, 0), Scene(10, 3), Event(100, "OnLevelComplete"),
                                          Scene(150, 4), Event(300, "OnLevelComplete")};
        events.insert(events.end(), tail.begin(), tail.end());
        return events;
    };
    struct Case {
        const char* what;
        RunEvidence run;
        bool ok;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"all levels, back to the first", Evidence(levels({Scene(350, 3)}), 300), true, "solved all 2"},
        {"not back to the first", Evidence(levels({Scene(350, 5)}), 300), false,
         "did not go back to the first"},
        {"a level twice", Evidence(levels({Scene(350, 3), Event(400, "OnLevelComplete")}), 300), false,
         "3 levels completed, expected 2"},
        {"a fail on the way", Evidence(levels({Event(320, "OnLevelFail", "RoadLost"), Scene(350, 3)}), 300),
         false, "a level failed: RoadLost at frame 320"},
        {"another total", Evidence(levels({Scene(350, 3)}), 290), false, "TotalScore is 290, expected 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Verdict v = CheckCampaign(campaign, 3, c.run);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_NE(v.result.find(c.result), std::string::npos) << v.result;
    }
}

TEST(LevelTraceTest, AnExpectedTraceReadsBackAndAShortRunEndsWhereItStopped) {
    // One JSON object a line. In the trace text the null sender becomes "-" and the space in "Rock
    // Large" an underscore, since spaces separate the fields.
    const std::string events =
        R"({"frame":0,"time":0.0,"kind":"scene","index":9,"name":"Level7","mode":"single","ok":true})"
        "\n"
        R"({"frame":3,"time":0.05,"kind":"sound","name":"Click"})"
        "\n"
        R"({"frame":60,"time":1.0,"kind":"event","name":"OnCranePickedUp","sender":null,"args":{}})"
        "\n"
        R"({"frame":570,"time":9.5,"kind":"event","name":"OnLevelFail","sender":"Managers","args":{"cause":"Hit","by":"Rock Large"}})"
        "\n";
    std::vector<TraceEntry> run = ReadEventLines(events);
    ASSERT_EQ(run.size(), 3u) << "sounds are not part of the trace";
    const std::string text = FormatTrace(run);
    EXPECT_EQ(text, "0 scene Level7\n60 event OnCranePickedUp -\n570 event OnLevelFail Managers cause=Hit "
                    "by=Rock_Large\n");
    std::vector<TraceEntry> expected = ParseExpectedTrace("x.trace", text);
    EXPECT_FALSE(FirstDivergence(expected, run)) << "a trace agrees with the run it was written from";

    // Keeps the entries of frames 0 and 60, so the first difference is the missing third, and the
    // message takes its frame, 570, from the expected side.
    std::vector<TraceEntry> shorter(run.begin(), run.begin() + 2);
    auto d = FirstDivergence(expected, shorter);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Message(), "diverged at frame 570: expected OnLevelFail from Managers (cause Hit by "
                            "Rock_Large), got the end of the run");
    EXPECT_THROW(ParseExpectedTrace("x.trace", "12 event\n"), std::runtime_error);
    // A binary file given as a trace: its bytes are shown escaped, never sent to the terminal.
    try {
        // The length 11 is given because the text holds a zero byte, at which a plain C string
        // would end. The literal is split before ELF because a hex escape takes in every hex digit
        // after it, and E is one.
        ParseExpectedTrace("x.trace", std::string("\x1b[2J\x7f\x00"
                                                  "ELF\x01\n",
                                                  11));
        ADD_FAILURE() << "a binary trace is refused";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
        EXPECT_NE(message.find("\\x1b[2J\\x7f\\x00ELF\\x01"), std::string::npos) << message;
    }
}

} // namespace
