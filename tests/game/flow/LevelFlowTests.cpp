/*
 * Checks how booting, completing and failing a level choose the next scene and change the stored
 * progress, on a small build written to a temporary directory. Each level scene brings its own
 * managers, which the tests reach through their singletons after loading. LastPlayedSceneIndex and
 * InGameLevelCount live in the preferences and so outlast the scenes. The managers do not change
 * scene by themselves on completion or failure: they hand a callback out in the event arguments,
 * and a test has to keep it and call it.
 */
#include "engine/prefs/Preferences.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

using namespace engine;
using namespace game;

namespace {

/// A five-scene build: boot (0), loading (1), splash (2) and two levels (3, 4) with managers.
class LevelFlowTest : public testing_support::TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        // Both levels use this text. The load delay of 1 s is what the 0.9 s and 1.1 s marks of
        // the completion test lie on either side of.
        const char* level = R"({"objects": [{"name": "Managers", "components": [
            {"type": "GameManager", "_levelLoadDelay": 1}, {"type": "LevelManager"}, {"type": "UIManager"}]}]})";
        dir.Write(
            "build.json",
            R"({"scenes": ["scenes/Boot", "scenes/Loading", "scenes/Splash", "scenes/L1", "scenes/L2"]})");
        // The boot scene of older content still names a scene count of its own; the build list wins.
        dir.Write("scenes/Boot.scene.json", R"({"objects": [{"name": "Init", "components": [
            {"type": "Initializer", "_totalSceneCount": 2, "_firstLevelSceneIndex": 3}]}]})");
        dir.Write("scenes/Loading.scene.json", R"({"objects": []})");
        dir.Write("scenes/Splash.scene.json", R"({"objects": []})");
        dir.Write("scenes/L1.scene.json", level);
        dir.Write("scenes/L2.scene.json", level);
        TestWorld::SetUp();
        prefs = &world->AddSubsystem<Preferences>(prefsDir.Path());
        ASSERT_TRUE(world->LoadBuildList());
    }
    // The step lets the boot scene's Initializer act, so that callers can read the resulting scene
    // index at once. A failed ASSERT_TRUE returns from Boot only, and the calling test goes on.
    void Boot() {
        ASSERT_TRUE(world->LoadSceneImmediate(0));
        Step();
    }
    // Two directories keep the stored preferences apart from the scene content. The tests open a
    // second Preferences on prefsDir to look at what is stored.
    testing_support::TempDir dir, prefsDir;
    Preferences* prefs = nullptr;
};

TEST_F(LevelFlowTest, FirstRunOpensTheSplashAndLaterRunsTheLastLevel) {
    Boot();
    EXPECT_EQ(world->ActiveSceneIndex(), 2);
    EXPECT_EQ(prefs->GetInt("FirstTimePlaying"), 1);
    EXPECT_EQ(prefs->GetInt("TotalSceneCount"), 5) << "the length of the build list";
    // The 2 is a line in the scene file: the raw string breaks after the components bracket, which
    // puts the Initializer on its second line.
    EXPECT_TRUE(logs.Contains("Boot.scene.json:2:", LogLevel::Warning) &&
                logs.Contains("field '_totalSceneCount' of Initializer is no longer used", LogLevel::Warning))
        << "older content loads and is told what to drop";
    // Frame changes land within about a second, from the writer's thread: no frame runs meanwhile.
    for (int i = 0; i < 5000 && prefs->Dirty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(prefs->Dirty()) << "stored without an explicit save";
    Preferences(prefsDir.Path()).GetInt("FirstTimePlaying");
    // A new Preferences on the same directory has to read the files, so it shows what was stored
    // and not what the live one holds in memory.
    EXPECT_EQ(Preferences(prefsDir.Path()).GetInt("FirstTimePlaying"), 1);

    // Index 4 is the last of the five scenes and a level, so boot goes straight to it and the
    // splash is left out.
    prefs->SetInt("LastPlayedSceneIndex", 4);
    Boot();
    EXPECT_EQ(world->ActiveSceneIndex(), 4);
}

TEST_F(LevelFlowTest, AStoredLevelThatIsNotALevelOfThisBuildOpensTheFirstLevelAndKeepsTheCounters) {
    Boot(); // the first run is over
    // Beyond the build (an update with fewer levels), boot itself, the splash, a negative index.
    for (int stored : {5, 40, 0, 2, -1}) {
        SCOPED_TRACE(testing::Message() << "stored level " << stored);
        prefs->SetInt("LastPlayedSceneIndex", stored);
        prefs->SetInt("InGameLevelCount", 7);
        // Cleared in each round, so that the single warning counted below comes from this boot and
        // not from an earlier value.
        logs.lines.clear();
        Boot();
        EXPECT_EQ(world->ActiveSceneIndex(), 3);
        // Boot opens scene 3 but does not write 3 back: the stored value stays as it was until a
        // level is completed.
        EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), stored);
        EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 7);
        EXPECT_EQ(std::count_if(logs.lines.begin(), logs.lines.end(),
                                [](const auto& line) {
                                    return line.message.find("stored level") != std::string::npos;
                                }),
                  1);
        EXPECT_TRUE(logs.Contains("stored level (scene " + std::to_string(stored) + ")", LogLevel::Warning));
    }
}

TEST_F(LevelFlowTest, CompletingAdvancesCountersAndWrapsAfterTheLastLevel) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Stored values before the call and what must come out of it. FirstLevelSceneIndex is 3 in
    // every case, so a wrap shows as 3.
    struct Case {
        int total, last, count, expectedNext, expectedCount;
    };
    // 21 -> 22 -> 3 with 23 scenes; a too-large index wraps; a count of 0 scenes always wraps.
    // Stored values from a hand-edited store: a level below the first (negative, or the splash)
    // wraps to the first level instead of asking for a scene that is not in the build, the
    // smallest scene count does not overflow, and the level number stays at its top.
    for (const Case& c :
         {Case{23, 21, 19, 22, 20}, Case{23, 22, 20, 3, 21}, Case{23, 40, 5, 3, 6}, Case{0, 3, 1, 3, 2},
          Case{0, 7, 1, 3, 2}, Case{23, -5, 4, 3, 5}, Case{23, 2, 4, 3, 5}, Case{23, kMin, 4, 3, 5},
          Case{kMin, 3, 1, 3, 2}, Case{23, 5, kMax, 6, kMax}}) {
        SCOPED_TRACE(testing::Message() << c.total << " scenes, last " << c.last << ", count " << c.count);
        prefs->SetInt("TotalSceneCount", c.total);
        prefs->SetInt("FirstLevelSceneIndex", 3);
        prefs->SetInt("LastPlayedSceneIndex", c.last);
        prefs->SetInt("InGameLevelCount", c.count);
        // Loaded after the values are stored, so each case gets a LevelManager that was created
        // with them in place.
        ASSERT_TRUE(world->LoadSceneImmediate(3));
        // Not a plain getter: the call also stores the next index and raises the level count. It
        // is therefore made once per case, with the preferences read afterwards.
        EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), c.expectedNext);
        EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), c.expectedNext);
        EXPECT_EQ(prefs->GetInt("InGameLevelCount"), c.expectedCount);
    }
}

TEST_F(LevelFlowTest, CompleteShowsThePanelAfterTheDelayAndItsActionLoadsTheNextLevel) {
    prefs->SetInt("TotalSceneCount", 5);
    ASSERT_TRUE(world->LoadSceneImmediate(3));
    Step();
    int raised = 0, completes = 0;
    std::function<void()> stored;
    auto s1 = UIManager::Instance()->OnDelayedLevelComplete.Subscribe(
        [&](UIManager*, const OnLevelCompleteEventArgs& a) {
            ++raised;
            // Copied out, because the event arguments are only handed over for the duration of the
            // call, while the callback is used several steps later.
            stored = a.OnLoadScene;
        });
    auto s2 = GameManager::Instance()->OnLevelComplete.Subscribe(
        [&](GameManager*, const EventArgs&) { ++completes; });
    GameManager::Instance()->LevelComplete();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), 4) << "counters advance before any panel";
    // No frame has run since LevelComplete, so the write has to happen inside that call. Other
    // changes may wait for the writer thread, as the first test shows.
    EXPECT_FALSE(prefs->Dirty()) << "and are on disk, without waiting for a frame's end";
    EXPECT_EQ(Preferences(prefsDir.Path()).GetInt("LastPlayedSceneIndex"), 4);
    // 0.9 s is short of the 1 s delay, and the further 0.2 s brings the total to 1.1 s, just past
    // it.
    StepSeconds(0.9);
    EXPECT_EQ(raised, 0);
    StepSeconds(0.2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(world->ActiveSceneIndex(), 3) << "the routine itself loads nothing";
    // Plays the part of the panel's button. The scene index is read after one more step, which
    // gives the requested load a frame to take effect.
    stored();
    Step();
    EXPECT_EQ(world->ActiveSceneIndex(), 4);
}

TEST_F(LevelFlowTest, ASecondCompletionInOneLevelIsLoggedAndIgnored) {
    // A vehicle that meets two finish lines completes the level once: one fee, one step of the
    // counters, and the next level is not skipped.
    prefs->SetInt("TotalSceneCount", 23);
    ASSERT_TRUE(world->LoadSceneImmediate(3));
    Step();
    int raised = 0, completes = 0;
    auto s = UIManager::Instance()->OnDelayedLevelComplete.Subscribe(
        [&](UIManager*, const OnLevelCompleteEventArgs&) { ++raised; });
    auto s2 = GameManager::Instance()->OnLevelComplete.Subscribe(
        [&](GameManager*, const EventArgs&) { ++completes; });
    const int score = prefs->GetInt("TotalScore");
    GameManager::Instance()->LevelComplete();
    const int paid = prefs->GetInt("TotalScore");
    GameManager::Instance()->LevelComplete();
    StepSeconds(1.1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(prefs->GetInt("TotalScore"), paid) << "paid once (from " << score << ")";
    // One counted completion leaves 4 and 2. A second one would have moved them on to 5 and 3.
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), 4);
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 2);
    EXPECT_TRUE(logs.Contains("a second completion", LogLevel::Warning));

    // The next level's own manager completes it again.
    ASSERT_TRUE(world->LoadSceneImmediate(4));
    Step();
    // The completed state belongs to the manager of one scene, so the manager that came with scene
    // 4 starts without it and can complete once more.
    EXPECT_FALSE(GameManager::Instance()->IsLevelComplete());
    GameManager::Instance()->LevelComplete();
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 3);
}

TEST_F(LevelFlowTest, FailReloadsThroughTheTransitionAndKeepsCounters) {
    ASSERT_TRUE(world->LoadSceneImmediate(4));
    Step();
    prefs->SetInt("LastPlayedSceneIndex", 4);
    prefs->SetInt("InGameLevelCount", 2);
    // No subscriber: nothing happens at all.
    GameManager::Instance()->LevelFail();
    Step();
    // The handle turns false once its object is destroyed. The scene index is 4 before and after
    // the reload, so the handle is what proves that a reload took place.
    Ref<GameManager> before(GameManager::Instance());
    EXPECT_TRUE(before);
    float duration = 0;
    std::function<void()> onDone;
    LevelFailReason shown;
    auto s = UIManager::Instance()->OnLevelFail.Subscribe([&](UIManager*, const OnLevelFailEventArgs& a) {
        duration = a.duration;
        onDone = a.OnTransitionComplete;
        shown = a.reason;
    });
    GameObject* managers = &GameManager::Instance()->GetGameObject();
    // The reason carries the cause and the name of the object behind it. Both must reach the
    // subscriber unchanged, as the checks below compare them.
    GameManager::Instance()->LevelFail(LevelFailReason::Of(LevelFailCause::Fell, managers));
    EXPECT_FLOAT_EQ(duration, 1.0f);
    EXPECT_EQ(shown.cause, LevelFailCause::Fell) << "the fail panel gets the reason";
    EXPECT_EQ(shown.by, managers->Name());
    ASSERT_TRUE(onDone);
    // Stands in for the fail screen, which reports here that its transition is over; only then is
    // the level reloaded.
    onDone();
    Step();
    EXPECT_FALSE(before) << "the scene reloaded";
    EXPECT_EQ(world->ActiveSceneIndex(), 4);
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), 4);
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 2);
}

TEST_F(LevelFlowTest, HurtScreenFlashIsRaisedOnce) {
    ASSERT_TRUE(world->LoadSceneImmediate(3));
    std::vector<float> seen;
    auto s = UIManager::Instance()->OnHurt.Subscribe(
        [&](UIManager*, const OnHurtEventArgs& a) { seen.push_back(a.duration); });
    UIManager::Instance()->FlashHurtScreen(0.2f);
    // Comparing the whole vector checks the number of calls and the duration together: a second
    // flash would make it longer.
    EXPECT_EQ(seen, (std::vector<float>{0.2f}));
}

} // namespace
