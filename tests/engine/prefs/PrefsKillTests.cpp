// Saves killed at random moments: after every kill the store holds the state of the last save
// that completed, or of the one in flight, whole.

#include "engine/prefs/Preferences.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The step number makes a store checkable by itself: WriteStep derives the values from it, and
// StepOf works them out again from Writes alone, so a mix of two saves shows up.
class PrefsKillTest : public TestWorld {
protected:
    /// Writes of a level completion (odd) or a purchase (even) numbered `n`, in one save.
    static void WriteStep(Preferences& prefs, int n) {
        prefs.SetInt("Writes", n);
        prefs.SetInt("TotalScore", 10 * n);
        // Only one of these two keys changes per step, so each save must also carry over the other
        // from the step before.
        if (n % 2 == 1) {
            prefs.SetInt("LastPlayedSceneIndex", n);
        } else {
            prefs.SetString("VehicleUnlockStatus", "vehicle-" + std::to_string(n));
        }
    }
    /// The step the store holds, or -1 when its keys do not belong to one step.
    static int StepOf(const Preferences& prefs) {
        int n = prefs.GetInt("Writes", 0);
        // An empty store counts as step 0, but a score without its step number is torn.
        if (n == 0) {
            return prefs.HasKey("TotalScore") ? -1 : 0;
        }
        // Step 5 expects level 5 and vehicle-4, while step 6 expects level 5 and vehicle-6. Step 1
        // has no vehicle yet, so that check starts at 2.
        int level = n % 2 == 1 ? n : n - 1;
        bool whole =
            prefs.GetInt("TotalScore", -1) == 10 * n && prefs.GetInt("LastPlayedSceneIndex", 0) == level &&
            (n < 2 || prefs.GetString("VehicleUnlockStatus") == "vehicle-" + std::to_string(n - n % 2));
        return whole ? n : -1;
    }
    bool LeftoverTemporaries() const {
        for (auto& e : fs::directory_iterator(dir.Path())) {
            // The extension is the part after the last dot, so prefs.json.tmp and
            // prefs.json.bak.tmp both match.
            if (e.path().extension() == ".tmp") {
                return true;
            }
        }
        return false;
    }
    TempDir dir;
};

TEST_F(PrefsKillTest, EveryKillLeavesTheLastCompletedOrTheInFlightSave) {
    std::mt19937 random(20261223);
    int lastCompleted = 0;
    int kills = 0, keptOld = 0, keptNew = 0;
    for (int round = 0; round < 300; ++round) {
        int acks[2];
        // What the child wrote to the pipe outlives it, so the parent can still learn after the
        // kill which saves had returned.
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            Preferences prefs(dir.Path());
            // The child goes on from the step on disk and has no way out of this loop; only the
            // kill ends it.
            for (int n = prefs.GetInt("Writes", 0) + 1;; ++n) {
                WriteStep(prefs, n);
                if (prefs.Save()) {
                    // Only a save that returned counts as completed.
                    (void)!write(acks[1], &n, sizeof n);
                }
            }
        }
        // While the parent held its own write end open, the read loop below would never see the
        // end of the pipe and would hang.
        close(acks[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer died of the kill, not of an error";
        ++kills;
        // The last number read wins. If the child was killed before finishing a save, the value
        // from the round before stands.
        for (int n; read(acks[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) {
            lastCompleted = n;
        }
        close(acks[0]);

        Preferences check(dir.Path());
        int held = StepOf(check);
        ASSERT_NE(held, -1) << "kill " << kills << ": a torn store";
        ASSERT_GE(held, lastCompleted) << "kill " << kills << ": older than the last completed save";
        // A save can reach the disk before its number reaches the pipe: with 41 as the last
        // number, the store may hold 41 or 42.
        ASSERT_LE(held, lastCompleted + 1) << "kill " << kills << ": a save that never ran";
        (held == lastCompleted ? keptOld : keptNew)++;
        // The next child starts after the held step, so a kept but unreported save must count as
        // completed, or the upper limit would be one too low.
        lastCompleted = held;
        EXPECT_FALSE(LeftoverTemporaries()) << "a new store clears what a killed save left";
        EXPECT_FALSE(logs.Contains("corrupt")) << "no kill makes a file unreadable";
    }
    EXPECT_EQ(kills, 300);
    EXPECT_GT(lastCompleted, 0) << "the writers got saves done between kills";
    RecordProperty("kills", kills);
    RecordProperty("kept_old", keptOld);
    RecordProperty("kept_new", keptNew);
}

TEST_F(PrefsKillTest, TheGameKilledWhileSavingKeepsAWholeStore) {
    // The real executable writes the command line's preferences and then its own (the boot scene's
    // first-run keys) while it starts; it is killed at random moments of that.
    std::mt19937 random(7);
    int previous = 0, saved = 0;
    for (int round = 1; round <= 25; ++round) {
        // With exec the shell is replaced by the game under the same process id, so the kill hits
        // the game itself.
        std::string command = "exec " + ShellQuote(CLEARWAY_APP_PATH) +
                              " --headless --frames 100000 --prefs-dir " + ShellQuote(dir.Path()) +
                              " --pref Writes=" + std::to_string(round) +
                              " --pref TotalScore=" + std::to_string(10 * round) + " >/dev/null 2>&1";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // If the shell cannot start, the forked copy of the test must leave at once and not
            // run on through the test.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        Preferences check(dir.Path());
        int writes = check.GetInt("Writes", 0);
        // A kill before the save leaves the state of an earlier round, which need not be the one
        // just before, so previous follows what was found.
        EXPECT_TRUE(writes == previous || writes == round) << "round " << round << ": " << writes;
        EXPECT_EQ(check.GetInt("TotalScore", 0), 10 * writes) << "round " << round << ": keys of one save";
        EXPECT_FALSE(logs.Contains("corrupt"));
        saved += writes == round;
        previous = writes;
    }
    // Without this the test would pass even if each run was killed before it saved.
    EXPECT_GT(saved, 0) << "some runs lived long enough to save";
}

} // namespace
