/*
 * Runs the built game and the content validator as child processes and judges them by exit code,
 * printed text and the files they leave. Tests that save progress pass a temporary folder as
 * --prefs-dir, and a second run on the same folder shows what the first one stored. Runs are
 * compared by the state hash they print or write with --stats. Code 2 is expected for unusable
 * options and replay files, and 1 for a level that does not load, a stats file that cannot be
 * written or content with problems.
 */
#include "engine/prefs/Preferences.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The arguments are appended as they are, so one string can carry several options, and callers
// must quote the paths in it themselves. --assets comes first, which lets a test name another
// folder with a second --assets later in the line.
std::string App(const std::string& args) {
    return ShellQuote(CLEARWAY_APP_PATH) + " --assets " + ShellQuote(CLEARWAY_ASSETS_DIR) + " " + args;
}

// Each case must be refused with code 2 and a message that names the option at fault; the text is
// matched as a part of the output, so other lines around it do no harm.
TEST(CommandLineTest, BadOptionsExitWithCodeTwoAndSayWhy) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The byte FF cannot occur in UTF-8, which makes that --pref value invalid although it has the
    // KEY=VALUE form. The --frames 1 in several cases would end the run after one frame if the bad
    // option were accepted.
    for (const Case& c :
         {Case{"--bogus", "unknown option '--bogus'"}, Case{"--frames ten", "--frames needs a whole number"},
          Case{"--scene -1", "--scene needs a whole number"},
          Case{"--pref NoEquals", "--pref needs KEY=VALUE"}, Case{"--size 10", "--size needs WIDTHxHEIGHT"},
          Case{"--events", "--events needs a value"}, Case{"--stats", "--stats needs a value"},
          Case{"--headless --scene 99 --frames 1", "--scene 99 is not in the build list"},
          Case{"--headless --scene Nowhere --frames 1",
               "--scene Nowhere: no scene of that name in the build list"},
          Case{"--headless --frames 1 --pref 'Name=caf\xFF'", "--pref needs KEY=VALUE in UTF-8 text"},
          Case{"--headless --frames 1 --replay /", "is a folder, not a replay file"},
          // Asked for a picture that could not be made: refused before anything runs.
          Case{"--headless --frames 1 --screenshot x.png", "--screenshot needs a window"},
          Case{"--headless --preview 9", "--preview draws in a window"},
          Case{"--preview 9", "--preview needs --screenshot FILE"},
          Case{"--preview 9 --scene 0 --screenshot x.png", "--preview names the scene itself"},
          Case{"--preview 9 --record r.json --screenshot x.png", "leave out --record"},
          Case{"--preview", "--preview needs a value"}}) {
        // Adds the arguments to a failure message, since the expectations below are shared by all
        // the cases.
        SCOPED_TRACE(c.args);
        ProcessResult r = RunProcess(App(c.args));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLineTest, HelpListsTheOptions) {
    ProcessResult r = RunProcess(App("--help"));
    EXPECT_EQ(r.exitCode, 0);
    // Looks for a chosen set of options, not the full list, so a new option does not break this
    // test.
    for (const char* option :
         {"--headless", "--scene", "--frames", "--prefs-dir", "--pref", "--reset-progress", "--events"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
}

// Two runs share one folder: the first stores preferences given on the command line, the second
// starts on a store damaged in between and must still exit with 0.
TEST(CommandLineTest, PrefSurvivesAndGarbledStoreIsKeptAside) {
    TempDir dir;
    ProcessResult first = RunProcess(
        App("--headless --pref TotalScore=5 --pref SelectedVehicle=Ambulance --frames 2 --prefs-dir " +
            ShellQuote(dir.Path())));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The summary line must give the frame count asked for and a hash of exactly 16 lower-case hex
    // digits.
    EXPECT_TRUE(std::regex_search(first.output, std::regex(R"(frames=2 scene=\d+ hash=[0-9a-f]{16})")))
        << first.output;
    std::string stored = dir.Read("prefs.json");
    // The value 5 is expected as a JSON number without quotes, while Ambulance is stored as a
    // string.
    EXPECT_NE(stored.find("\"TotalScore\": 5"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"SelectedVehicle\": \"Ambulance\""), std::string::npos) << stored;

    // Cut off in the middle of an object, so the text cannot parse as JSON although its first
    // entry looks sound.
    dir.Write("prefs.json", "{\"TotalScore\": 5, garbled");
    ProcessResult second = RunProcess(App("--headless --frames 2 --prefs-dir " + ShellQuote(dir.Path())));
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("not a valid preferences file"), std::string::npos) << second.output;
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir.Path())) {
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the backup's name is left open.
        if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
            // The copy must equal the damaged text in full, so that whatever a player could still
            // recover from it is not lost.
            kept = dir.Read(e.path().filename().string()) == "{\"TotalScore\": 5, garbled";
        }
    }
    EXPECT_TRUE(kept) << "the garbled file is kept beside the store";
}

TEST(CommandLineTest, ResetProgressClearsButKeepsABackup) {
    TempDir dir;
    // Seeds the store with a score; without it the later search for TotalScore would prove nothing
    // about the reset.
    ASSERT_EQ(
        RunProcess(App("--headless --pref TotalScore=9 --frames 1 --prefs-dir " + ShellQuote(dir.Path())))
            .exitCode,
        0);
    ASSERT_EQ(RunProcess(App("--headless --reset-progress --frames 1 --prefs-dir " + ShellQuote(dir.Path())))
                  .exitCode,
              0);
    EXPECT_EQ(dir.Read("prefs.json").find("TotalScore"), std::string::npos);
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir.Path())) {
        std::string name = e.path().filename().string();
        // Both the name and the old score must match in the same file, and |= keeps a match found
        // earlier when later files in the folder do not fit.
        kept |= name.rfind("prefs.json.reset-", 0) == 0 &&
                dir.Read(name).find("\"TotalScore\": 9") != std::string::npos;
    }
    EXPECT_TRUE(kept) << "the cleared progress is kept beside the store";
}

// Runs the same 30 frames twice, with an event trace in the first run only, so equal hashes show
// both that a run repeats and that tracing does not alter its state.
TEST(CommandLineTest, EventsTraceAndRepeatableHash) {
    // Separate folders keep the second run from starting on the preferences saved by the first.
    TempDir dir, other;
    std::string events = dir.Path() + "/events.jsonl";
    std::string common = "--headless --frames 30 --pref Level=3";
    ProcessResult a = RunProcess(
        App(common + " --prefs-dir " + ShellQuote(dir.Path()) + " --events " + ShellQuote(events)));
    ProcessResult b = RunProcess(App(common + " --prefs-dir " + ShellQuote(other.Path())));
    ASSERT_EQ(a.exitCode, 0) << a.output;
    std::smatch ma, mb;
    // The matches point into a.output and b.output, so both results must stay alive and unchanged
    // until the hashes are compared.
    ASSERT_TRUE(std::regex_search(a.output, ma, std::regex("hash=([0-9a-f]+)")));
    ASSERT_TRUE(std::regex_search(b.output, mb, std::regex("hash=([0-9a-f]+)")));
    EXPECT_EQ(ma[1], mb[1]);
    std::string trace = dir.Read("events.jsonl");
    EXPECT_NE(trace.find(R"("kind":"pref","key":"Level","value":3)"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("kind":"scene","index":0)"), std::string::npos) << trace;
}

TEST(CommandLineTest, StatsRecordTheStateHashAtALevelsCompletion) {
    // A solution run goes on into the next level before it exits; the hash the proofs compare is
    // the one at the completion, the same as a run stopped on that frame.
    TempDir dir;
    const std::string replay =
        ShellQuote(std::string(CLEARWAY_SOURCE_DIR) + "/tests/replays/level1-solution.replay.json");
    // Each call gets fresh preferences, so progress saved by the whole run cannot change the
    // stopped one. The stats go to the outer folder, because the inner one is gone when the lambda
    // returns. The extra text is joined on directly and must begin with a space.
    auto run = [&](const std::string& extra, const std::string& name) {
        TempDir prefs;
        ProcessResult r = RunProcess(App("--headless --scene 3 --replay " + replay + " --prefs-dir " +
                                         ShellQuote(prefs.Path()) + " --stats " +
                                         ShellQuote(dir.Path() + "/" + name) + extra));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // With exceptions turned off, bad JSON gives a discarded value, which the is_object check
        // turns into a plain test failure.
        return nlohmann::json::parse(dir.Read(name), nullptr, false);
    };
    nlohmann::json whole = run("", "whole.json");
    ASSERT_TRUE(whole.is_object());
    ASSERT_EQ(whole["completions"].size(), 1u) << whole["completions"];
    const nlohmann::json& done = whole["completions"][0];
    EXPECT_EQ(done["index"], 3);
    EXPECT_NE(done["hash"], whole["hash"]) << "the exit is later than the completion";
    // Replays the same input but stops at the recorded frame: a completion at frame 900 would give
    // --frames 900, and its final hash must then equal the one noted at the completion.
    nlohmann::json stopped = run(" --frames " + std::to_string(done["frame"].get<long>()), "stopped.json");
    EXPECT_EQ(stopped["hash"], done["hash"]);
}

TEST(CommandLineTest, StatsGiveTheRunsFramesLoadsAndMemory) {
    TempDir dir;
    // A fail reloads the level: one load at start-up, one in play.
    ProcessResult r = RunProcess(
        App("--headless --scene 3 --replay " +
            ShellQuote(std::string(CLEARWAY_SOURCE_DIR) +
                       "/tests/replays/level1-bridge-raised-under-vehicle.replay.json") +
            " --prefs-dir " + ShellQuote(dir.Path()) + " --stats " + ShellQuote(dir.Path() + "/stats.json")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch printed;
    // The printed summary is the reference here: its frame count and hash must agree with those in
    // the stats file.
    ASSERT_TRUE(
        std::regex_search(r.output, printed, std::regex("frames=(\\d+) scene=\\d+ hash=([0-9a-f]+)")));
    nlohmann::json stats = nlohmann::json::parse(dir.Read("stats.json"), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << dir.Read("stats.json");
    const long frames = std::stol(printed[1]);
    EXPECT_EQ(stats["frames"], frames);
    EXPECT_EQ(stats["hash"], printed[2].str());
    EXPECT_GT(stats["peakMB"].get<double>(), 1.0);

    const nlohmann::json& loads = stats["loads"];
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(loads.size(), 2u) << loads;
    EXPECT_TRUE(loads[0]["startup"].get<bool>());
    EXPECT_FALSE(loads[1]["startup"].get<bool>());
    for (const auto& load : loads) {
        EXPECT_EQ(load["index"], 3);
        EXPECT_EQ(load["name"], "Level1");
        EXPECT_GT(load["buildMs"].get<double>(), 0.0);
        // loadMs covers the build and the time up to the first frame, so it can never be the
        // smaller of the two.
        EXPECT_GE(load["loadMs"].get<double>(), load["buildMs"].get<double>())
            << "the first frame comes after the build";
    }

    // Every frame ran in the level; the spread is ordered.
    const nlohmann::json& level = stats["levelFrames"];
    EXPECT_EQ(level["frames"], frames);
    EXPECT_GT(level["medianUs"].get<double>(), 0.0);
    // Timings differ between machines, so only their order is tested, median up to 99th percentile
    // up to maximum, and no fixed limits.
    EXPECT_LE(level["medianUs"].get<double>(), level["p99Us"].get<double>());
    EXPECT_LE(level["p99Us"].get<double>(), level["maxUs"].get<double>());
    // The reload adds a load but no second scene entry: two loads of the same level still give one
    // entry that holds all the frames.
    ASSERT_EQ(stats["scenes"].size(), 1u);
    EXPECT_EQ(stats["scenes"][0]["frames"], frames);

    // The folder "missing" does not exist, so the stats file cannot be opened. The options
    // themselves are valid, hence code 1 and not 2.
    ProcessResult unwritable =
        RunProcess(App("--headless --scene 3 --frames 2 --prefs-dir " + ShellQuote(dir.Path()) + " --stats " +
                       ShellQuote(dir.Path() + "/missing/stats.json")));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("--stats " + dir.Path() + "/missing/stats.json: cannot write the file"),
              std::string::npos)
        << unwritable.output;
}

TEST(ValidatorTest, AMissingAuthoredReferenceFailsTheLevelAtLoad) {
    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json"]})");
    // The line breaks inside the text matter, since the expected message gives a line and column.
    dir.Write(
        "scenes/A.scene.json",
        "{\"objects\": [\n {\"name\": \"Bridge\", \"components\": [{\"type\": \"BridgeStateManager\"}]},\n"
        " {\"name\": \"Brake\", \"components\": [{\"type\": \"BridgeTrigger\"}]}]}");
    ProcessResult bad = RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " " + ShellQuote(dir.Path()));
    EXPECT_EQ(bad.exitCode, 1);
    // 2:36 is the opening brace of the BridgeStateManager component: second line, after a space
    // and 34 characters of name and list.
    EXPECT_NE(bad.output.find("A.scene.json:2:36: /objects/0/components/0: 'Bridge': "
                              "BridgeStateManager._leftPart is required but not set"),
              std::string::npos)
        << bad.output;
}

// The shipped assets must pass, which also keeps the failures below from being put down to a
// validator that rejects everything.
TEST(ValidatorTest, GoodContentPassesAndEveryErrorIsListed) {
    ProcessResult good =
        RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " " + ShellQuote(CLEARWAY_ASSETS_DIR));
    EXPECT_EQ(good.exitCode, 0) << good.output;

    TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json", "scenes/B.scene.json"]})");
    // Each scene holds one mistake on its second line, a number where a name belongs and a
    // misspelt key; both values start at column 11, the place reported even for the unknown key.
    dir.Write("scenes/A.scene.json", "{\"objects\": [\n {\"name\": 3}]}");
    dir.Write("scenes/B.scene.json", "{\"objects\": [\n {\"nmae\": \"B\"}]}");
    ProcessResult bad = RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " " + ShellQuote(dir.Path()));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("A.scene.json:2:11: /objects/0/name: expected a string, found an integer"),
              std::string::npos)
        << bad.output;
    EXPECT_NE(bad.output.find("B.scene.json:2:11: /objects/0/nmae: unknown object key 'nmae'"),
              std::string::npos)
        << "goes on to the next file: " << bad.output;
    // The total is counted across files, one problem from each scene.
    EXPECT_NE(bad.output.find("2 problems found"), std::string::npos) << bad.output;

    ProcessResult missing =
        RunProcess(ShellQuote(CLEARWAY_VALIDATE_PATH) + " " + ShellQuote(dir.Path() + "/nope"));
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
}

TEST(CommandLineTest, HostileFilesEndTheRunWithAClearErrorAndNonZeroCode) {
    TempDir dir;
    // Builds a replay of 20 entries that all repeat the same count; the comma goes before each
    // entry but the first, to keep the JSON valid.
    auto repeats = [](const char* count) {
        std::string frames;
        for (int i = 0; i < 20; ++i) {
            frames += std::string(i ? "," : "") + "{\"repeat\": " + count + "}";
        }
        return "{\"version\": 1, \"frames\": [" + frames + "]}";
    };
    // 300 bytes that would expand to 200 million frames; then entries each under the cap.
    dir.Write("huge.replay.json", repeats("10000000"));
    // 100000 is under the limit of 216000 for one entry, but the sum runs 100000, 200000, 300000,
    // so the third entry, /frames/2, is the one refused.
    dir.Write("long.replay.json", repeats("100000"));
    dir.Write("assets/build.json", R"({"scenes": ["scenes/Broken.scene.json"]})");
    dir.Write("assets/scenes/Broken.scene.json",
              "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
    struct Case {
        std::string args;
        int exitCode;
        const char* message;
    };
    // Unusable replay files end with 2, like bad options. The last case has a valid command line
    // but a level with an unknown component type, so it ends with 1; its --assets must win over
    // the one App puts first.
    const Case cases[] = {
        {"--headless --replay " + ShellQuote(dir.Path() + "/huge.replay.json"), 2,
         "huge.replay.json:1:38: /frames/0/repeat: expected a whole number of frames from 1 to 216000"},
        {"--headless --replay " + ShellQuote(dir.Path() + "/long.replay.json"), 2,
         "/frames/2/repeat: the replay is longer than the limit of 216000 frames"},
        {"--headless --frames 5 --assets " + ShellQuote(dir.Path() + "/assets"), 1, "scene 0 did not load: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProcessResult r = RunProcess(App("--prefs-dir " + ShellQuote(dir.Path() + "/prefs") + " " + c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// Holds the store open inside the test process while the game runs on the same folder, which
// stands in for two copies at once.
TEST(CommandLineTest, ASecondCopyOnTheSameProgressSaysSoAndDoesNotWrite) {
    TempDir dir;
    ASSERT_EQ(
        RunProcess(App("--headless --frames 1 --pref TotalScore=5 --prefs-dir " + ShellQuote(dir.Path())))
            .exitCode,
        0);
    std::string before = dir.Read("prefs.json");
    // Declared outside the block so that the result outlives the Preferences object, which is
    // released before the checks.
    ProcessResult second;
    {
        engine::Preferences running(dir.Path()); // the first copy, still playing
        second = RunProcess(
            App("--headless --frames 3 --pref TotalScore=99 --prefs-dir " + ShellQuote(dir.Path())));
    }
    // Being unable to save is not an error: the second copy plays on, warns and still exits with
    // 0.
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("is in use by another copy of the game; this copy will not save"),
              std::string::npos)
        << second.output;
    // Compares the whole file with its earlier text, so neither the score of 99 nor any other
    // change may have reached it.
    EXPECT_EQ(dir.Read("prefs.json"), before) << "the second copy wrote nothing";
}

} // namespace
