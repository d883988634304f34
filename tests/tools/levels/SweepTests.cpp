#include "levels/Sweep.h"

#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace levels;
using namespace testing_support;

namespace {

TEST(SweepTest, AWindowIsTheUnbrokenRunOfWinsAroundTheRecordedMoment) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, bool>> samples;
        double recorded;
        bool found;
        double start, end;
    };
    const std::vector<Case> cases = {
        // Edges lie midway between a win and the loss next to it.
        {"inside", {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}}, 2.0, true, 0.5, 3.5},
        // The wins reach the first moment tried: that moment is the edge.
        {"from the start", {{0, true}, {1, true}, {2, false}}, 0.2, true, 0.0, 1.5},
        {"to the end", {{0, false}, {1, true}, {2, true}}, 2.0, true, 0.5, 2.0},
        // Another winning run elsewhere is not this window.
        {"two runs", {{0, true}, {1, false}, {2, true}, {3, false}}, 2.1, true, 1.5, 2.5},
        {"recorded moment loses", {{0, true}, {1, false}, {2, true}}, 1.0, false, 0, 0},
        {"no samples", {}, 1.0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Window> w = WindowAround(c.samples, c.recorded);
        ASSERT_EQ(w.has_value(), c.found);
        if (w) {
            EXPECT_DOUBLE_EQ(w->start, c.start);
            EXPECT_DOUBLE_EQ(w->end, c.end);
            EXPECT_DOUBLE_EQ(w->width, c.end - c.start);
        }
    }
}

TraceEntry Event(long frame, const std::string& name, const std::string& cause = "") {
    TraceEntry e;
    e.frame = frame;
    e.kind = "event";
    e.name = name;
    e.sender = "Managers";
    e.cause = cause;
    return e;
}

TEST(SweepTest, ARunIsJudgedByTheFirstOutcomeAfterTheLevelStarts) {
    // A fail then a completion of the level reloaded after it: the fail is what happened.
    RunOutcome failed = FirstOutcome({Event(14, "OnLevelStart"), Event(600, "OnLevelFail", "Hit"),
                                      Event(700, "OnLevelStart"), Event(1500, "OnLevelComplete")});
    EXPECT_EQ(failed.kind, RunClass::Fail);
    EXPECT_EQ(failed.cause, "Hit");
    EXPECT_EQ(failed.frame, 600);
    EXPECT_EQ(FirstOutcome({Event(14, "OnLevelStart"), Event(900, "OnLevelComplete")}).kind,
              RunClass::Complete);
    // The stuck guard's fail is counted apart: a shipped level must never reach it.
    EXPECT_EQ(FirstOutcome({Event(14, "OnLevelStart"), Event(900, "OnLevelFail", "Stuck")}).kind,
              RunClass::Guard);
    // Neither yet: the probes decide between waiting and stuck.
    EXPECT_EQ(FirstOutcome({Event(14, "OnLevelStart"), Event(40, "OnPushButtonPressed")}).kind,
              RunClass::Waiting);
    RunOutcome never = FirstOutcome({Event(40, "OnPushButtonPressed")});
    EXPECT_EQ(never.kind, RunClass::Error);
    EXPECT_NE(never.error.find("never started"), std::string::npos);
}

std::string Source(const std::string& relative) {
    std::ifstream in(std::string(CLEARWAY_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ProcessResult Sweep(const TempDir& dir, const std::string& extra) {
    return RunProcess(ShellQuote(CLEARWAY_LEVELS_PATH) + " --app " + ShellQuote(CLEARWAY_APP_PATH) +
                      " --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) + " --levels " +
                      ShellQuote(dir.Path() + "/levels") + " --replays " +
                      ShellQuote(dir.Path() + "/replays") + " --out " + ShellQuote(dir.Path() + "/out") +
                      " -j 2 --sweep" + extra);
}

TEST(SweepToolTest, TheFirstLevelSweptThroughTheGameShowsItsWindowAndItsWait) {
    TempDir dir;
    dir.Write("levels/Level1.level.json", Source("tests/levels/Level1.level.json"));
    for (const char* replay :
         {"level1-solution.replay.json", "level1-bridge-raised-under-vehicle.replay.json"}) {
        dir.Write(std::string("replays/") + replay, Source(std::string("tests/replays/") + replay));
    }
    ProcessResult r = Sweep(dir, " --vehicle Ambulance --fps 60 --step 4");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Level 1 \"Windmill River\" · Ambulance · 60 fps"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("as recorded: complete"), std::string::npos) << r.output;
    // The button is the whole lesson: without it the ambulance waits at the river, and a press
    // played afterwards still lets it on (waiting, not stuck).
    EXPECT_NE(r.output.find("action 1 press at"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("left out: waiting"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no input after the start tap: waiting"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stuck 0; guard 0"), std::string::npos) << r.output;

    // A "solution" that loses as recorded is broken input: named, exit 2, nothing swept.
    dir.Write("replays/level1-solution.replay.json",
              Source("tests/replays/level1-bridge-raised-under-vehicle.replay.json"));
    ProcessResult broken = Sweep(dir, " --vehicle Ambulance --fps 60 --step 4");
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(
        broken.output.find("Level1.level.json: level1-solution.replay.json does not complete the level as "
                           "recorded with the Ambulance (fail RoadLost)"),
        std::string::npos)
        << broken.output;

    // A vehicle that is not of the level's class is a bad argument.
    ProcessResult wrong = Sweep(dir, " --vehicle Interceptor");
    EXPECT_EQ(wrong.exitCode, 2) << wrong.output;
    EXPECT_NE(wrong.output.find("Interceptor"), std::string::npos) << wrong.output;
}

// Level 1 played in a 540x960 window with --fixed-step: a version 2 recording with steady frames,
// taps between two frames and its own screen size is swept like a written solution; the same
// recording with one frame of another length is refused, saying how to record it.
TEST(SweepToolTest, AFixedStepWindowRecordingIsSweptAndOneAtRealTimeIsRefused) {
    TempDir dir;
    dir.Write("levels/Level1.level.json", Source("tests/levels/Level1.level.json"));
    dir.Write("replays/level1-bridge-raised-under-vehicle.replay.json",
              Source("tests/replays/level1-bridge-raised-under-vehicle.replay.json"));
    const std::string recording = Source("tests/tools/compose-campaign/level1-window-fixed-step.replay.json");
    dir.Write("replays/level1-solution.replay.json", recording);
    ProcessResult r = Sweep(dir, " --vehicle Ambulance --fps 60 --step 4");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("as recorded: complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("action 1 press at (86, 144)"), std::string::npos) << r.output;

    std::string uneven = recording;
    const std::string press = R"("pressed":1)";
    ASSERT_NE(uneven.find(press), std::string::npos);
    uneven.insert(uneven.find(press), R"("frameTime":0.03,)");
    dir.Write("replays/level1-solution.replay.json", uneven);
    ProcessResult refused = Sweep(dir, " --vehicle Ambulance --fps 60 --step 4");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("clearway --fixed-step --record"), std::string::npos) << refused.output;
}

} // namespace
