// The shipped HUD's modal panels in level 1: one takes taps at a time, Escape closes the top one,
// and nothing pauses a level that is already decided; and the complete panel's reckoning.

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFailReason.h"
#include "game/goal/PlayerScore.h"
#include "game/ui/LevelCompletePanel.h"
#include "game/ui/ModalBacking.h"
#include "game/ui/PausePanel.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Centres of the HUD's buttons on the 1080×1920 reference screen (y up).
constexpr glm::vec2 PAUSE{972, 1829}, ROW0{540, 1118}, ROW1{540, 926}, ROW3{540, 542};
// This button exists for the player only while the quit question is up, so a test taps ROW3 first
// and this second.
constexpr glm::vec2 QUIT_NO{713, 840};

// Puts each test in a level that has been running for a second, neither completed nor failed, with
// 1050 points already stored.
class ModalPanelsTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        // Both values are stored before the scene loads, so the level starts from them. The 1050
        // is the base of the 1,230 the complete panel has to show.
        prefs->SetInt("TotalSceneCount", 5);
        prefs->SetInt("TotalScore", 1050);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        Step();
        // The pointer belongs to the scene just loaded. Running SetUp again looks it up afresh,
        // which the test with two rounds relies on.
        pause = world->ActiveScene()->Find("HUD/Pause")->GetComponent<PausePanel>();
        GameManager::Instance()->LevelStart();
        StepSeconds(1);
    }
    void Escape() { PressKey(KeyCode::Escape); }
    GameObject* Find(const char* path) const { return world->ActiveScene()->Find(path); }
    // The path must exist in the active scene, since the result of Find is used unchecked. An
    // object counts as shown only if its parents are active too.
    bool Shown(const char* path) const { return Find(path)->ActiveInHierarchy(); }
    std::string TextOf(const char* path) const { return Find(path)->GetComponent<Text>()->GetText(); }
    ModalBacking* Modal(const char* path) const { return Find(path)->GetComponent<ModalBacking>(); }

    PausePanel* pause = nullptr;
};

TEST_F(ModalPanelsTest, EscapeOnTheCompleteOrFailPanelPausesNothingAndKeepsTheProgress) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "complete" : "fail");
        if (!completed) {
            // A decided level cannot be played on, so the fail round rebuilds the whole world and
            // starts from the same stored values as the first round.
            TearDown();
            SetUp();
        }
        // Taken after the rebuild, so that the comparison at the end is with the scene that
        // failed.
        Scene* level = world->ActiveScene();
        if (completed) {
            GameManager::Instance()->LevelComplete();
            StepSeconds(1.2);
            ASSERT_TRUE(Shown("HUD/CompletePanel/Panel"));
        } else {
            GameManager::Instance()->LevelFail(LevelFailReason{});
            Step(10); // fading out
        }
        // Read once the outcome is known, so anything the outcome itself stores is already in
        // these numbers and only a change made by Escape would show. The default of -1 stands for
        // a missing key.
        const int total = prefs->GetInt("TotalScore", -1);
        const int levelCount = prefs->GetInt("InGameLevelCount", -1);
        const int lastPlayed = prefs->GetInt("LastPlayedSceneIndex", -1);

        Escape();
        Escape();
        EXPECT_FALSE(pause->IsPaused());
        EXPECT_FALSE(Shown("HUD/Pause/Panel")) << "no PAUSED over the decided level";
        EXPECT_EQ(ModalBacking::Top(), nullptr);
        EXPECT_DOUBLE_EQ(world->Time().timeScale, 1.0);
        EXPECT_EQ(prefs->GetInt("TotalScore", -1), total);
        EXPECT_EQ(prefs->GetInt("InGameLevelCount", -1), levelCount);
        EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex", -1), lastPlayed);
        if (completed) {
            EXPECT_TRUE(Shown("HUD/CompletePanel/Panel"));
            EXPECT_TRUE(Find("HUD/CompletePanel")->GetComponent<LevelCompletePanel>()->HasLoadAction());
        } else {
            // The reload waits on game time. Had Escape frozen the level, this wait would pass
            // without a new scene.
            StepSeconds(1.2);
            EXPECT_NE(world->ActiveScene(), level) << "the fail's reload still comes";
            EXPECT_TRUE(Shown("HUD/StartPanel/HintPanel"));
        }
    }
}

TEST_F(ModalPanelsTest, QuitOverPauseIsTheOnlyModalThatTakesTapsAndEscapeClosesTheTopOne) {
    Tap(PAUSE);
    ASSERT_TRUE(pause->IsPaused());
    ModalBacking* pausePanel = Modal("HUD/Pause/Panel");
    EXPECT_EQ(ModalBacking::Top(), pausePanel);
    // Checked straight after the tap: the image's alpha is still on its way up to `_alpha`, and
    // 0.3 s later it has arrived.
    EXPECT_LT(Find("HUD/Pause/Panel")->GetComponent<Image>()->Color().a, pausePanel->_alpha)
        << "the backing fades in";
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(Find("HUD/Pause/Panel")->GetComponent<Image>()->Color().a, pausePanel->_alpha)
        << "on the real clock, while game time stands still";

    Tap(ROW3);
    ASSERT_TRUE(Shown("HUD/Pause/Panel/QuitConfirm"));
    EXPECT_EQ(ModalBacking::Top(), Modal("HUD/Pause/Panel/QuitConfirm"));
    Scene* level = world->ActiveScene();
    // The two taps would leave different traces if they got through: RESTART would replace the
    // scene, RESUME would end the pause. The checks below look for both.
    Tap(ROW1); // where RESTART is, under the question
    Tap(ROW0); // where RESUME is
    // One more frame, so that a restart asked for by the taps would have been carried out before
    // the scene is compared.
    Step();
    EXPECT_EQ(world->ActiveScene(), level) << "no restart through the question";
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(Shown("HUD/Pause/Panel/QuitConfirm"));

    Escape();
    EXPECT_FALSE(Shown("HUD/Pause/Panel/QuitConfirm"));
    EXPECT_TRUE(pause->IsPaused()) << "Escape closed the question only";
    EXPECT_EQ(ModalBacking::Top(), pausePanel);
    // The question is opened again to be closed by its own button this time. With it gone, the
    // next Escape reaches the pause panel and ends the pause.
    Tap(ROW3);
    Tap(QUIT_NO);
    EXPECT_FALSE(Shown("HUD/Pause/Panel/QuitConfirm"));
    Escape();
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(ModalBacking::Top(), nullptr);
}

TEST_F(ModalPanelsTest, TheCompletePanelShowsWhatTheLevelEarnedAndTheNewTotal) {
    PlayerScore* score = PlayerScore::Instance();
    ASSERT_NE(score, nullptr);
    // Three coins of 10 make 30 and the fee adds 150, so the level earned 180 and the total
    // becomes 1050 + 180 = 1230. The source passed with each score decides which line of the panel
    // it is counted on.
    for (int i = 0; i < 3; ++i) {
        score->AddScoreFrom(10, ScoreSource::Collectable);
    }
    score->AddScoreFrom(150, ScoreSource::Fee);
    GameManager::Instance()->LevelComplete();
    StepSeconds(1.2);
    ASSERT_TRUE(Shown("HUD/CompletePanel/Panel"));
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Caption"), "EARNED   NEW BEST!") << "the level's first finish";
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Score"), "+180");
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Fee"), "Fee  +150");
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Coins"), "Coins  3 \u00d7 10 = +30");
    EXPECT_EQ(TextOf("HUD/CompletePanel/Panel/Total"), "TOTAL  1,230");
    EXPECT_EQ(prefs->GetInt("TotalScore", -1), 1230) << "the stored total is the one shown";
}

TEST(LevelCompletePanelGrouping, GroupsThousands) {
    struct Case {
        int value;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first comma, 1234567 needs two, and -4500 shows that
    // the sign is not counted as a digit.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1230, "1,230"},
                         Case{1234567, "1,234,567"}, Case{-4500, "-4,500"}}) {
        EXPECT_EQ(LevelCompletePanel::Grouped(c.value), c.text);
    }
}

} // namespace
