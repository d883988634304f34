// The pause and settings panels of the shipped HUD, worked by taps and keys in level 1.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/ui/Text.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SettingsPanel.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Centres of the HUD's buttons on the 1080×1920 reference screen (y up).
constexpr glm::vec2 START_SETTINGS{896, 1829}, PAUSE{972, 1829};
// The rows are 192 apart and serve two panels. From the top, the pause panel has resume, restart,
// settings and quit there, and the settings panel has sound, music, vibration and close, so the
// same tap means different things depending on what is open.
constexpr glm::vec2 ROW0{540, 1118}, ROW1{540, 926}, ROW2{540, 734}, ROW3{540, 542};
constexpr glm::vec2 QUIT_YES{367, 840}, QUIT_NO{713, 840};

// Loads level 1 and leaves it at the start panel; a test that needs a running level calls
// LevelStart itself.
class PauseAndSettingsTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // The status is reached through a static call and not through the world, so it is dropped
        // here to keep one test's vibration switch out of the next.
        tools::VibrationUtils::ForgetStatus();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 4);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        Step();
        // The pointers below belong to this scene. A test that loads the level again has to look
        // its components up anew.
        Scene* scene = world->ActiveScene();
        pause = scene->Find("HUD/Pause")->GetComponent<PausePanel>();
        settings = scene->Find("HUD/Settings")->GetComponent<SettingsPanel>();
        follower = scene->Find("Ambulance")->GetComponent<PlayerPathFollower>();
        audio = world->GetSubsystem<AudioSystem>();
    }
    void Escape() { PressKey(KeyCode::Escape); }
    // Takes the button's object name: "SoundButton" reads the text at
    // HUD/Settings/Panel/SoundButton/Label.
    std::string Label(const char* button) const {
        return world->ActiveScene()
            ->Find(std::string("HUD/Settings/Panel/") + button + "/Label")
            ->GetComponent<Text>()
            ->GetText();
    }
    bool Shown(const char* path) const { return world->ActiveScene()->Find(path)->ActiveInHierarchy(); }

    PausePanel* pause = nullptr;
    SettingsPanel* settings = nullptr;
    PlayerPathFollower* follower = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(PauseAndSettingsTest, SettingsFromTheStartPanelSwitchAtOnceAndAreStored) {
    Tap(START_SETTINGS);
    ASSERT_TRUE(settings->IsOpen());
    EXPECT_FALSE(follower->CanFollow()) << "the tap opened the settings, it did not start the level";
    EXPECT_EQ(Label("SoundButton"), "SOUND: ON");

    Tap(ROW0);
    Tap(ROW1);
    Tap(ROW2);
    EXPECT_EQ(Label("SoundButton"), "SOUND: OFF");
    EXPECT_EQ(Label("MusicButton"), "MUSIC: OFF");
    EXPECT_EQ(Label("VibrationButton"), "VIBRATION: OFF");
    // Sound and music each mute a bus of their own. Vibration has none, so only its label and
    // stored value are checked.
    EXPECT_TRUE(audio->BusMuted(AudioBus::Effects));
    EXPECT_TRUE(audio->BusMuted(AudioBus::Music));
    // 0 is stored for off and 1 for on. The default of -1 would give away a switch that was never
    // stored.
    EXPECT_EQ(prefs->GetInt("SoundStatus", -1), 0);
    EXPECT_EQ(prefs->GetInt("MusicStatus", -1), 0);
    EXPECT_EQ(prefs->GetInt("VibrationStatus", -1), 0);

    Tap(ROW3);
    EXPECT_FALSE(settings->IsOpen());
    Tap(START_SETTINGS);
    EXPECT_EQ(Label("SoundButton"), "SOUND: OFF") << "reopened, it shows what is stored";
    // Only sound goes back on, which must store 1 and open the effects bus again.
    Tap(ROW0);
    EXPECT_EQ(prefs->GetInt("SoundStatus", -1), 1);
    EXPECT_FALSE(audio->BusMuted(AudioBus::Effects));
}

TEST_F(PauseAndSettingsTest, TheStoredSwitchesHoldInTheNextLevelLoadAndABadValueMeansOn) {
    prefs->SetInt("MusicStatus", 0);
    prefs->SetString("SoundStatus", "loud");
    // The values are written straight to the store, without a toggle, so it is this load that has
    // to apply them.
    ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    Step();
    EXPECT_TRUE(audio->BusMuted(AudioBus::Music));
    EXPECT_FALSE(audio->BusMuted(AudioBus::Effects)) << "a value that is not a number reads as on";
    EXPECT_TRUE(logs.Contains("'SoundStatus' holds a string"));
    // The load replaced the scene, so the panel found in SetUp is no longer the one on screen.
    settings = world->ActiveScene()->Find("HUD/Settings")->GetComponent<SettingsPanel>();
    // The unreadable value counts as on, so the toggle turns sound off and stores 0 over the
    // string.
    settings->ToggleSound();
    EXPECT_EQ(prefs->GetInt("SoundStatus", -1), 0) << "the next change replaces the bad value";
}

TEST_F(PauseAndSettingsTest, ThePauseButtonFreezesTheLevelAndEscapeStepsBackOut) {
    EXPECT_FALSE(Shown("HUD/Pause/PauseButton")) << "nothing to pause before the start";
    GameManager::Instance()->LevelStart();
    StepSeconds(1);
    ASSERT_TRUE(Shown("HUD/Pause/PauseButton"));

    // Coins picked up just before: a frame's changes could wait a second for the disk, a pause's
    // cannot (the game may be closed from the pause panel).
    prefs->SetInt("TotalScore", 5);
    Step();
    // Coming one frame after the first change, this one is still waiting to be written. The check
    // for Dirty makes sure there is something left for the pause to save.
    prefs->SetInt("TotalScore", 6);
    Step();
    ASSERT_TRUE(prefs->Dirty());
    Tap(PAUSE);
    ASSERT_TRUE(pause->IsPaused());
    EXPECT_FALSE(prefs->Dirty()) << "saved when the game paused";
    EXPECT_TRUE(Shown("HUD/Pause/Panel"));
    EXPECT_TRUE(audio->Paused());
    // Read while paused and used twice: a second later z must be unchanged, and after the resume
    // it must have grown.
    float z = follower->GetTransform().Position().z;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().z, z) << "game time stands still";

    Tap(ROW2); // settings, over the pause panel
    EXPECT_TRUE(settings->IsOpen());
    Escape();
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_TRUE(pause->IsPaused()) << "Escape closed the settings only";
    // With the settings gone, the pause panel is the top one, so the same key now resumes the
    // level and the sound.
    Escape();
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(audio->Paused());
    StepSeconds(0.5);
    EXPECT_GT(follower->GetTransform().Position().z, z) << "driving on";

    Escape();
    EXPECT_TRUE(pause->IsPaused()) << "Escape pauses too";
    Tap(ROW0);
    EXPECT_FALSE(pause->IsPaused()) << "resume";
}

TEST_F(PauseAndSettingsTest, LosingFocusPausesAndQuittingAsksOnce) {
    GameManager::Instance()->LevelStart();
    StepSeconds(1);
    world->GetSubsystem<Application>()->SetFocus(false);
    // The change of focus is given a frame to reach the pause panel before the result is read.
    Step();
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(Shown("HUD/Pause/Panel"));
    // Getting the focus back must not resume by itself, or the level would run on before the
    // player is ready.
    world->GetSubsystem<Application>()->SetFocus(true);
    Step();
    EXPECT_TRUE(pause->IsPaused()) << "the panel waits for the player";

    Tap(ROW3);
    EXPECT_TRUE(Shown("HUD/Pause/Panel/QuitConfirm"));
    EXPECT_FALSE(Application::QuitRequested()) << "the first press only asks";
    Tap(QUIT_NO);
    EXPECT_FALSE(Shown("HUD/Pause/Panel/QuitConfirm"));
    EXPECT_TRUE(pause->IsPaused());
    // NO closed the question, so it has to be asked again before YES can be tapped.
    Tap(ROW3);
    Tap(QUIT_YES);
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(PauseAndSettingsTest, RestartReloadsTheLevelRunning) {
    GameManager::Instance()->LevelStart();
    // Driving first moves the ambulance away from its start, so the small z at the end comes from
    // the reload.
    StepSeconds(2);
    Tap(PAUSE);
    Tap(ROW1);
    // The restart is carried out by the end of this frame; everything below reads the new scene.
    Step();
    EXPECT_DOUBLE_EQ(world->Time().timeScale, 1.0) << "the reloaded level is not frozen";
    EXPECT_FALSE(audio->Paused());
    // Looked up again, because `follower` from SetUp belongs to the scene that the restart
    // replaced.
    auto* fresh = world->ActiveScene()->Find("Ambulance")->GetComponent<PlayerPathFollower>();
    EXPECT_FALSE(fresh->CanFollow()) << "back at the start panel";
    EXPECT_LT(fresh->GetTransform().Position().z, 1.0f);
}

} // namespace
