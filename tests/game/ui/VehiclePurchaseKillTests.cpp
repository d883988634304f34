#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using namespace testing_support;

namespace {

/// Starts the game headless on level 1 with a replay that opens the vehicle menu and buys the
/// second vehicle (300 of the 500 in the store), and returns its process id.
pid_t StartPurchase(const TempDir& dir) {
    std::vector<std::string> args = {CLEARWAY_APP_PATH,
                                     "--headless",
                                     "--assets",
                                     CLEARWAY_ASSETS_DIR,
                                     "--scene",
                                     "3",
                                     "--replay",
                                     std::string(CLEARWAY_SOURCE_DIR) +
                                         "/tests/replays/level1-buy-RapidResponseVan.replay.json",
                                     "--frames",
                                     "45",
                                     "--prefs-dir",
                                     dir.Path()};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

enum class Outcome { Before, After, Torn };

/// What a restarted game would find: the store read back from the folder.
Outcome Read(const TempDir& dir, std::string& detail) {
    engine::Preferences prefs(dir.Path());
    const int score = prefs.GetInt("TotalScore", -1);
    const bool unlocked = prefs.GetInt("VehicleUnlockStatusRapidResponseVan", 0) == 1;
    const bool selected = prefs.GetString("SelectedVehicleAmbulances", "Ambulance") == "RapidResponseVan";
    detail = "score " + std::to_string(score) + ", unlocked " + std::to_string(unlocked) + ", selected " +
             std::to_string(selected);
    if (score == 500 && !unlocked && !selected) {
        return Outcome::Before;
    }
    if (score == 200 && unlocked && selected) {
        return Outcome::After;
    }
    return Outcome::Torn;
}

/// The store before the purchase; `paddingBytes` of other keys make every save of it long, so that
/// kills land inside the purchase's save.
void WriteStart(const TempDir& dir, size_t paddingBytes) {
    engine::Preferences prefs(dir.Path());
    prefs.SetInt("TotalScore", 500);
    const std::string pad(32 * 1024, 'p');
    for (size_t i = 0; i * pad.size() < paddingBytes; ++i) {
        prefs.SetString("Padding" + std::to_string(i), pad);
    }
    ASSERT_TRUE(prefs.Save());
}

class VehiclePurchaseKillTest : public testing::TestWithParam<size_t> {};

TEST_P(VehiclePurchaseKillTest, AKilledGameKeepsEitherNoneOrAllOfAPurchase) {
    const size_t padding = GetParam();
    engine::Log::SetConsoleEnabled(false);
    // One run to the end: the purchase is made, and how long a run takes.
    TempDir calibration;
    WriteStart(calibration, padding);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = StartPurchase(calibration);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    const double runMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string detail;
    ASSERT_EQ(Read(calibration, detail), Outcome::After) << detail;

    int before = 0, after = 0, torn = 0;
    double lastBefore = 0.0, firstAfter = runMicros * 2.0;
    auto killAfter = [&](double delay) {
        TempDir dir;
        WriteStart(dir, padding);
        pid_t child = StartPurchase(dir);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay)));
        kill(child, SIGKILL);
        int childStatus = 0;
        waitpid(child, &childStatus, 0);
        switch (Read(dir, detail)) {
        case Outcome::Before:
            ++before;
            lastBefore = std::max(lastBefore, delay);
            break;
        case Outcome::After:
            ++after;
            firstAfter = std::min(firstAfter, delay);
            break;
        case Outcome::Torn:
            ++torn;
            ADD_FAILURE() << "killed after " << delay << " us: a partial purchase: " << detail;
            break;
        }
    };
    // Kills spread over the second half of a run, where the menu opens and the card is bought, and
    // past it; then as many again inside the gap where the outcome flipped, which holds the
    // purchase frame and its save.
    const int spread = 30;
    for (int i = 0; i < spread; ++i) {
        killAfter(runMicros * (0.45 + 0.6 * i / (spread - 1)));
    }
    const double from = lastBefore, to = std::max(firstAfter, lastBefore);
    const int dense = 30;
    for (int i = 0; i < dense; ++i) {
        killAfter(from + (to - from) * i / (dense - 1));
    }
    const int kills = spread + dense;
    engine::Log::SetConsoleEnabled(true);
    std::cout << "[ kills    ] " << kills << " kills: " << before << " before the purchase, " << after
              << " after it, " << torn << " partial (run " << runMicros / 1000.0 << " ms)\n";
    RecordProperty("before", before);
    RecordProperty("after", after);
    EXPECT_EQ(torn, 0);
}

// A fresh store, and one of about 3 MiB (under the file limit) whose saves take long.
INSTANTIATE_TEST_SUITE_P(Stores, VehiclePurchaseKillTest, testing::Values(size_t{0}, size_t{3} << 20),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return info.param == 0 ? std::string("SmallStore") : std::string("LargeStore");
                         });

} // namespace
