// Stars, best scores, replays from the map and the ending, played through the shipped levels, HUD
// and ending scene with the real preference store.

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/goal/Collectable.h"
#include "game/goal/PlayerScore.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"
#include "game/progress/LevelVisit.h"
#include "game/progress/StarRule.h"
#include "game/ui/LevelCompletePanel.h"
#include "game/ui/PausePanel.h"
#include "support/GameTestWorld.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

using namespace engine;
using namespace game;

namespace {

// Build indices, not level numbers: level n sits at index n + 2, so index 3 is level 1, index 12
// is level 10 and index 22 is level 20. LastPlayedSceneIndex stores such an index, while the
// record keys and the HUD labels go by level number.
constexpr int FIRST_LEVEL = 3;
constexpr int LAST_LEVEL = 22;

// Plays a level without steering: score, fail and completion are handed straight to the game's own
// singletons and panels. A run goes Open, then FailAndReload and TakeEveryCoin where wanted, then
// CompleteAndShowStars, then PressNext; each helper steps the world itself, so the next one finds
// the result in place.
class ProgressTest : public testing_support::GameTestWorld {
protected:
    // The map replay, the visit and the memory of given warnings are reached through static calls
    // and so outlive a test's world. They are cleared here as well as in TearDown, so that a test
    // does not depend on which one ran before it.
    void SetUp() override {
        GameTestWorld::SetUp();
        LevelPlay::EndMapReplay();
        LevelVisit::End();
        LevelRecords::ForgetWarnings();
        ASSERT_TRUE(world->LoadBuildList());
    }
    void TearDown() override {
        LevelPlay::EndMapReplay();
        LevelVisit::End();
        GameTestWorld::TearDown();
    }
    // Looks in whatever scene is active now, so a pointer from here must be fetched again after a
    // load or a reload.
    GameObject* Find(const std::string& path) const { return world->ActiveScene()->Find(path); }
    // A missing object comes back as a text naming its path, so the comparison fails with that
    // path in its message instead of crashing. An object that is found must carry a Text.
    std::string TextOf(const std::string& path) const {
        GameObject* o = Find(path);
        return o ? o->GetComponent<Text>()->GetText() : "(missing " + path + ")";
    }
    // False both for an object that is switched off, itself or through a parent, and for one that
    // does not exist.
    bool Shown(const std::string& path) const {
        GameObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the load error in the
    // message is then the first thing to look at.
    void Open(int scene) {
        ASSERT_TRUE(world->LoadSceneImmediate(scene)) << world->LastLoadError();
        Step(2); // the panels take their first frame
    }
    /// A picked-up coin pays its value and is gone: every coin of the level taken.
    void TakeEveryCoin() {
        // The 10 points a coin are what the expected scores rest on: level 1 has one coin (100 +
        // 10 = 110), level 2 has three (150 + 30 = 180) and the last level four (150 + 40 = 190).
        world->ForEachObject([](GameObject& o) {
            if (o.GetComponent<Collectable>()) {
                PlayerScore::Instance()->AddScoreFrom(10, ScoreSource::Collectable);
                Destroy(&o);
            }
        });
        Step();
    }
    /// Fails the level and waits for the fail panel's fade to reload it.
    void FailAndReload() {
        // A reload keeps the build index, so the wait watches for a different Scene object
        // instead. The old pointer is only compared, not followed, since its scene has been
        // replaced by then.
        const Scene* before = world->ActiveScene();
        GameManager::Instance()->LevelFail();
        ASSERT_TRUE(StepUntil([&] { return world->ActiveScene() != before; }, 4.0)) << "reloaded";
        Step();
    }
    /// Pays the establishment's fee, completes the level and waits until the panel has lit its stars.
    const LevelResult& CompleteAndShowStars(int fee = 100) {
        // The fee has to be in before LevelComplete, because completing is what writes the score
        // into the record. The tests read the returned result before they load another scene.
        PlayerScore::Instance()->AddScoreFrom(fee, ScoreSource::Fee);
        GameManager::Instance()->LevelComplete();
        StepSeconds(2.5);
        return GameManager::Instance()->Result();
    }
    /// The complete panel's NEXT (or, in a map replay, back to the map).
    void PressNext() {
        // Calls the button's handler directly; the step afterwards lets the scene change take
        // place before the test looks at the active scene.
        Find("HUD/CompletePanel")->GetComponent<LevelCompletePanel>()->LoadNextScene();
        Step();
    }
    // Takes a zero-based index, while the scene's objects are named Star1 to Star3. The colours
    // are compared exactly, so a star still on its way to the earned colour counts as unlit.
    bool StarLit(int i) const {
        const auto* image =
            Find(fmt::format("HUD/CompletePanel/Panel/Star{}/Glyph", i + 1))->GetComponent<Image>();
        return image->Color() == Find("HUD/CompletePanel")->GetComponent<LevelCompletePanel>()->_earnedColor;
    }
};

// The first star is for finishing, the second for taking all coins, the third for not failing, so
// a run earns 1 + coins + no fail. The four runs share one store, and their order matters because
// each expected best builds on the runs before it.
TEST_F(ProgressTest, EachStarStandsForItsRuleAndTheBestIsKept) {
    struct Case {
        bool coins, fail;
        int stars;
        int bestStars, bestScore; // the record after this run, runs kept in order
    };
    // Stars and score are kept as separate bests. The second run ties at 2 stars but raises the
    // score from 100 to 110; the third earns 1 star and 100 points and changes neither; the fourth
    // raises the stars to 3 and only equals the 110.
    const Case cases[] = {
        {false, false, 2, 2, 100}, // finished without a fail, the coin left on the road
        {true, true, 2, 2, 110},   // the coin, after a fail
        {false, true, 1, 2, 110},  // a worse run keeps the best
        {true, false, 3, 3, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("coins {} fail {}", c.coins, c.fail));
        Open(FIRST_LEVEL);
        // The fail comes before the coins because the reload builds the level anew, with its coin
        // back on the road.
        if (c.fail) {
            FailAndReload();
        }
        if (c.coins) {
            TakeEveryCoin();
        }
        const LevelResult& result = CompleteAndShowStars();
        EXPECT_EQ(result.Stars(), c.stars);
        EXPECT_EQ(result.allCoins, c.coins);
        EXPECT_EQ(result.noFail, !c.fail);
        EXPECT_EQ(result.bestStars, c.bestStars);
        EXPECT_EQ(prefs->GetInt("LevelStarsLevel1"), c.bestStars) << "recorded before the panel";
        EXPECT_EQ(prefs->GetInt("LevelBestScoreLevel1"), c.bestScore) << "the fee, and the coin when taken";
        auto* panel = Find("HUD/CompletePanel")->GetComponent<LevelCompletePanel>();
        EXPECT_EQ(panel->StarsShown(), c.stars);
        EXPECT_TRUE(StarLit(0));
        // Checks which stars are lit, not just how many: a run with the coin and a fail lights the
        // first two, a run with neither lights the first and the third.
        EXPECT_EQ(StarLit(1), c.coins);
        EXPECT_EQ(StarLit(2), !c.fail);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(TextOf(fmt::format("HUD/CompletePanel/Panel/Rule{}", i + 1)), StarRule::LINES[i]);
        }
        // A player's campaign goes on to level 2; come back to level 1 for the next run.
        prefs->DeleteKey("LastPlayedSceneIndex");
        prefs->DeleteKey("InGameLevelCount");
    }
    // Four completions of the same level add up to its best of 3 stars, not to the sum of the
    // runs.
    EXPECT_EQ(LevelRecords::TotalStars(), 3);
}

// Both runs score the bare fee of 100, and only the stored best differs: 500 stays ahead and is
// named, 20 is beaten and replaced.
TEST_F(ProgressTest, TheCaptionNamesTheBestScoreOrANewOne) {
    // The star entry is needed beside the score, since a best score with no stars is ignored when
    // the record is read.
    prefs->SetInt("LevelStarsLevel1", 1);
    prefs->SetInt("LevelBestScoreLevel1", 500);
    Open(FIRST_LEVEL);
    CompleteAndShowStars();
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Caption"), "EARNED   BEST 500");
    prefs->SetInt("LevelBestScoreLevel1", 20);
    prefs->DeleteKey("LastPlayedSceneIndex");
    prefs->DeleteKey("InGameLevelCount");
    Open(FIRST_LEVEL);
    CompleteAndShowStars();
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Caption"), "EARNED   NEW BEST!");
    EXPECT_EQ(prefs->GetInt("LevelBestScoreLevel1"), 100) << "the fee, the coin left";
}

// The fail belongs to the visit, not to the loaded scene. It survives the reload and the pause
// panel's restart, and ends when the player leaves for the map.
TEST_F(ProgressTest, ARestartAfterAFailStillCountsItAndGoingToTheMapStartsAfresh) {
    Open(FIRST_LEVEL);
    TakeEveryCoin();
    FailAndReload();
    Find("HUD/Pause")->GetComponent<PausePanel>()->Restart();
    Step(2);
    TakeEveryCoin();
    EXPECT_FALSE(CompleteAndShowStars().noFail) << "a restart is no way round the fail";

    // The completion above moved the campaign on to level 2; without these keys the second half
    // starts from level 1 again.
    prefs->DeleteKey("LastPlayedSceneIndex");
    prefs->DeleteKey("InGameLevelCount");
    Open(FIRST_LEVEL);
    FailAndReload();
    ASSERT_TRUE(LevelPlay::OpenMap());
    Step();
    ASSERT_TRUE(LevelPlay::PlayFromMap(FIRST_LEVEL));
    Step(2);
    EXPECT_TRUE(CompleteAndShowStars().noFail) << "a new visit from the map";
}

// The campaign stands at index 9, which is level 7, while level 2 (index 4) is replayed. The
// replay may change the total score and that level's record, but not the two campaign keys.
TEST_F(ProgressTest, AReplayFromTheMapLeavesTheCampaignWhereItWas) {
    prefs->SetInt("FirstTimePlaying", 1);
    prefs->SetInt("LastPlayedSceneIndex", 9);
    prefs->SetInt("InGameLevelCount", 7);
    prefs->SetInt("TotalScore", 500);
    prefs->SetInt("LevelStarsLevel2", 1);
    prefs->SetInt("LevelBestScoreLevel2", 50);
    Open(world->MenuSceneIndex("map"));
    ASSERT_FALSE(LevelPlay::PlayFromMap(12)) << "level 10 is not unlocked";
    ASSERT_TRUE(LevelPlay::PlayFromMap(4));
    Step(2);
    ASSERT_EQ(world->ActiveSceneIndex(), 4);
    EXPECT_TRUE(LevelPlay::IsMapReplay());
    EXPECT_EQ(TextOf("HUD/StartPanel/LevelNo"), "Level - 2") << "the replayed level's number";
    EXPECT_FALSE(Shown("HUD/StartPanel/Round"));

    FailAndReload();
    EXPECT_EQ(world->ActiveSceneIndex(), 4);
    EXPECT_TRUE(LevelPlay::IsMapReplay()) << "a fail reloads it still as a map replay";
    EXPECT_EQ(TextOf("HUD/StartPanel/LevelNo"), "Level - 2");

    TakeEveryCoin();
    // The run pays 150 + 3 coins x 10 = 180, which beats the stored 50, and its 2 stars beat the
    // stored 1.
    const LevelResult& result = CompleteAndShowStars(150);
    EXPECT_EQ(result.Stars(), 2) << "every coin, after the fail";
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), 9);
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 7);
    EXPECT_EQ(prefs->GetInt("TotalScore"), 500 + 180) << "its fee and coins still pay";
    EXPECT_EQ(prefs->GetInt("LevelStarsLevel2"), 2);
    EXPECT_EQ(prefs->GetInt("LevelBestScoreLevel2"), 180);
    EXPECT_FALSE(prefs->Dirty()) << "on disk before the panel";
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/NextButton/Label"), "BACK TO MAP") << "says where it goes";
    EXPECT_FALSE(Shown("HUD/CompletePanel/Panel/MapButton")) << "a second way to the same place";
    PressNext();
    EXPECT_EQ(world->ActiveSceneIndex(), world->MenuSceneIndex("map")) << "back to the map";
    EXPECT_FALSE(LevelPlay::IsMapReplay());

    // Loads the level from the saved campaign position, which is why the replay must have left
    // that key at 9.
    LevelPlay::BackToCampaign();
    Step(2);
    EXPECT_EQ(world->ActiveSceneIndex(), 9) << "the campaign goes on where it was";
    EXPECT_EQ(TextOf("HUD/StartPanel/LevelNo"), "Level - 7");
}

// Follows the campaign over its end: completing index 22 sets the saved position back to index 3,
// while the level count runs on from 20 to 21. With 20 levels to a round, 21 is the first level of
// round 2.
TEST_F(ProgressTest, TheLastLevelOpensTheEndingWhoseContinueStartsRoundTwo) {
    prefs->SetInt("LastPlayedSceneIndex", LAST_LEVEL);
    prefs->SetInt("InGameLevelCount", 20);
    prefs->SetInt("TotalScore", 2830);
    prefs->SetInt("LevelStarsLevel1", 3);
    prefs->SetInt("LevelStarsLevel2", 2);
    Open(LAST_LEVEL);
    TakeEveryCoin();
    CompleteAndShowStars(150);
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex"), FIRST_LEVEL) << "the wrap, as before";
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 21);
    PressNext();
    ASSERT_EQ(world->ActiveSceneIndex(), world->MenuSceneIndex("ending"));
    EXPECT_FALSE(Shown("Canvas/ContinueButton")) << "the lines come up one by one";
    StepSeconds(2.0);
    // The starting 2,830 plus the fee of 150 and four coins makes 3,020. The stars are the 3 and 2
    // stored above plus 3 for this run, out of 20 levels x 3.
    EXPECT_EQ(TextOf("Canvas/Score"), "SCORE  3,020");
    EXPECT_EQ(TextOf("Canvas/Stars"), "STARS  8 / 60");
    EXPECT_EQ(TextOf("Canvas/Levels"), "LEVELS  20 / 20") << "all played through, 3 of them with stars";
    ASSERT_TRUE(Shown("Canvas/ContinueButton"));
    const auto* button = Find("Canvas/ContinueButton")->GetComponent<RectTransform>();
    // A real tap on the middle of the button, halfway between its two screen corners, so the
    // button's own wiring is tested too.
    Tap((button->ScreenMin() + button->ScreenMax()) * 0.5f);
    Step(2);
    ASSERT_EQ(world->ActiveSceneIndex(), FIRST_LEVEL);
    EXPECT_EQ(TextOf("HUD/StartPanel/LevelNo"), "Level - 21") << "the count goes on as it did";
    EXPECT_TRUE(Shown("HUD/StartPanel/Round"));
    EXPECT_EQ(TextOf("HUD/StartPanel/Round"), "Round 2");
}

// With no campaign saved, the level number comes from the build index: 9 - 2 = 7. The last level
// is followed by the ending instead of index 23.
TEST_F(ProgressTest, ALevelOpenedOnFreshPreferencesIsLabelledByItsBuildIndexAndNextFollowsIt) {
    struct Case {
        int scene;
        const char* label;
        int next;
    };
    for (const Case c : {Case{9, "Level - 7", 10}, Case{FIRST_LEVEL, "Level - 1", 4},
                         Case{LAST_LEVEL, "Level - 20", world->MenuSceneIndex("ending")}}) {
        SCOPED_TRACE(c.scene);
        // Each completion writes the campaign keys, so the store is emptied before every case, not
        // just once.
        prefs->DeleteAll();
        Open(c.scene);
        EXPECT_EQ(TextOf("HUD/StartPanel/LevelNo"), c.label);
        EXPECT_FALSE(prefs->HasKey("LastPlayedSceneIndex")) << "nothing is written before a completion";
        CompleteAndShowStars();
        PressNext();
        EXPECT_EQ(world->ActiveSceneIndex(), c.next);
        Step();
    }
    // Only the last case is still in the store: level 20 was completed, so the count stands at 20
    // + 1.
    EXPECT_EQ(prefs->GetInt("InGameLevelCount"), 21);
}

/// A store written by hand (or by another build) before the game starts.
class BrokenRecordsTest : public ProgressTest {
protected:
    // The file must be on disk before the base SetUp brings up the preference store. It mixes bad
    // values (too many stars, a string, a negative or huge score, a score without stars, zero
    // stars, names that are no level of the game) with good ones, such as the 2 stars of level 3.
    void SetUp() override {
        prefsDir.Write("prefs.json", R"({
  "FirstTimePlaying": 1,
  "LevelStarsLevel1": 7,
  "LevelBestScoreLevel1": 100,
  "LevelStarsLevel2": "three",
  "LevelStarsLevel3": 2,
  "LevelBestScoreLevel3": -5,
  "LevelBestScoreLevel4": 80,
  "LevelStarsLevel5": 0,
  "LevelStarsLevel6": 3,
  "LevelBestScoreLevel6": 2000000,
  "LevelStarsLevel99": 3,
  "LevelBestScoreSecretLevel": 40
})");
        ProgressTest::SetUp();
    }
    // The quotes belong to the search: without them LevelStarsLevel1 would also be found in a
    // warning about LevelStarsLevel10.
    int WarningsNaming(const std::string& key) const {
        return static_cast<int>(std::count_if(logs.lines.begin(), logs.lines.end(), [&](const auto& line) {
            return line.level == LogLevel::Warning && line.message.find("'" + key + "'") != std::string::npos;
        }));
    }
};

TEST_F(BrokenRecordsTest, ValuesTheGameCouldNotHaveWrittenAreIgnoredWithOneWarningEach) {
    Open(0); // the boot checks the store
    // Reading and checking three times over shows that a warning is given once per key and not
    // once per read.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(LevelRecords::Get(3).stars, 0) << "7 stars";
        EXPECT_EQ(LevelRecords::Get(4).stars, 0) << "a string";
        EXPECT_EQ(LevelRecords::Get(5).stars, 2);
        EXPECT_EQ(LevelRecords::Get(5).bestScore, 0) << "a negative best";
        EXPECT_EQ(LevelRecords::Get(6).stars, 0) << "a best score with no stars";
        EXPECT_EQ(LevelRecords::Get(7).stars, 0) << "no stars are 0 stars";
        EXPECT_EQ(LevelRecords::Get(8).stars, 3);
        EXPECT_EQ(LevelRecords::Get(8).bestScore, 0) << "more than any level pays";
        // Only levels 3 and 6 count, 2 + 3 stars; the 3 stars stored for level 99 are left out.
        EXPECT_EQ(LevelRecords::TotalStars(), 5);
        LevelRecords::CheckStore();
    }
    for (const char* key :
         {"LevelStarsLevel1", "LevelStarsLevel2", "LevelBestScoreLevel3", "LevelBestScoreLevel4",
          "LevelStarsLevel5", "LevelBestScoreLevel6", "LevelStarsLevel99", "LevelBestScoreSecretLevel"}) {
        EXPECT_EQ(WarningsNaming(key), 1) << key;
    }
    EXPECT_EQ(WarningsNaming("LevelStarsLevel3"), 0) << "a good value says nothing";
    EXPECT_TRUE(LevelRecords::IsUnlocked(FIRST_LEVEL)) << "the campaign's level, whatever its record";
    EXPECT_FALSE(LevelRecords::IsUnlocked(4)) << "a broken record unlocks nothing";

    // The next completion writes a good record over the broken one.
    LevelRecords::Record(3, 2, 120);
    // The broken 7 is read as 0 and so does not stand as a best that 2 stars could not beat.
    EXPECT_EQ(LevelRecords::Get(3).stars, 2);
    EXPECT_EQ(LevelRecords::Get(3).bestScore, 120);
    EXPECT_EQ(prefs->GetInt("LevelStarsLevel99"), 3) << "a foreign level's key is left alone";
}

// A level is open if the campaign has reached it or if it has a valid record of its own. With the
// campaign at index 6, levels 1 to 4 are open and level 5 is not.
TEST_F(ProgressTest, TheMapOpensWhatTheCampaignHasPassedEvenWithoutStars) {
    Open(0);
    // A store from before stars were kept: the campaign at level 4, no records.
    prefs->SetInt("LastPlayedSceneIndex", FIRST_LEVEL + 3);
    prefs->SetInt("InGameLevelCount", 4);
    struct Case {
        int level; // 1-based
        bool open;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{4, true}, Case{5, false}, Case{20, false}}) {
        EXPECT_EQ(LevelRecords::IsUnlocked(FIRST_LEVEL + c.level - 1), c.open) << "level " << c.level;
    }
    prefs->SetInt("LevelStarsLevel9", 1);
    // Index 3 + 8 = 11 is level 9, opened by its own star although the campaign is only at level
    // 4.
    EXPECT_TRUE(LevelRecords::IsUnlocked(FIRST_LEVEL + 8))
        << "finished ahead of the campaign (an older round)";
    // Once the campaign has wrapped, every level was played.
    prefs->SetInt("InGameLevelCount", 22);
    prefs->SetInt("LastPlayedSceneIndex", FIRST_LEVEL + 1);
    // A count of 22 is level 2 of the second round, so level 20 is open although the saved
    // position is only index 4. Index 23 stays closed because no level lies there.
    EXPECT_TRUE(LevelRecords::IsUnlocked(FIRST_LEVEL + 19));
    EXPECT_FALSE(LevelRecords::IsUnlocked(FIRST_LEVEL + 20)) << "past the levels";
}

} // namespace
