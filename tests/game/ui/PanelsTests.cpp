/*
 * Tests the start, complete, fail and hurt panels one by one in two tiny levels written to a
 * temporary folder, so that delays and texts are known exactly. A test opens level 3, builds a
 * panel by hand on an inactive canvas, fills in its fields and then activates it. It drives the
 * panel through GameManager, UIManager or the panel's own methods and steps the clock to just
 * before and just after the expected moment. A log of finished loads shows which scenes a panel
 * asked for.
 */
#include "engine/core/Subsystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/goal/PlayerScore.h"
#include "game/ui/HurtScreen.h"
#include "game/ui/LevelCompletePanel.h"
#include "game/ui/LevelFailPanel.h"
#include "game/ui/LevelStartPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// Records the build index of every scene that finished loading.
class LoadLog : public Subsystem {
public:
    // In order of loading, with repeats kept, so loading the same level twice gives two entries.
    std::vector<int> loaded;
    // Takes the index from the world instead of the scene passed in, which relies on the new scene
    // already being the active one at this call.
    void OnSceneLoaded(Scene& scene) override { loaded.push_back(World::Current()->ActiveSceneIndex()); }
};

/// Two level scenes (3 and 4) with the level managers; the test starts in level 3.
class PanelsTest : public testing_support::GameTestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        // The files are written before the base SetUp and LoadBuildList run, so the build list and
        // its scenes can be found. The position in the list is the build index: L1 is 3 and L2 is
        // 4.
        dir.Write(
            "build.json",
            R"({"scenes": ["scenes/Empty", "scenes/Empty", "scenes/Empty", "scenes/L1", "scenes/L2"]})");
        dir.Write("scenes/Empty.scene.json", R"({"objects": []})");
        // Both levels share this content. The load delay of 1 second is what the complete and fail
        // tests measure against.
        const char* level = R"({"objects": [{"name": "Managers", "components": [
            {"type": "GameManager", "_levelLoadDelay": 1}, {"type": "LevelManager"},
            {"type": "UIManager", "_typeOfUI": "TwoDimensional"}]}]})";
        dir.Write("scenes/L1.scene.json", level);
        dir.Write("scenes/L2.scene.json", level);
        GameTestWorld::SetUp();
        loads = &world->AddSubsystem<LoadLog>();
        ASSERT_TRUE(world->LoadBuildList());
    }
    // The log is emptied after the load, so a test sees only the loads its panel causes.
    void OpenLevel() {
        prefs->SetInt("TotalSceneCount", 5);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
        loads->loaded.clear();
    }
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* child = world->CreateObject(name);
        child->GetTransform().SetParent(&parent->GetTransform(), false);
        return child;
    }
    /// A full-screen image with alpha 0 on a child of `canvas`.
    Image* MakeImage(GameObject* canvas) {
        auto* image = Child(canvas, "Image")->AddComponent<Image>();
        // Alpha 0 is the starting point of both fades: the fail panel raises it to 1, and the hurt
        // flash has to come back to it.
        image->SetColor({1, 0, 0, 0});
        return image;
    }

    testing_support::TempDir dir;
    LoadLog* loads = nullptr;
};

TEST_F(PanelsTest, StartPanelShowsTheStoredLevelNumberAndRevealsTheLevelsDashboard) {
    struct Case {
        int storedCount; // 0: never stored
        UIType ui;
        const char* label;
    };
    for (const Case& c :
         {Case{7, UIType::TwoDimensional, "Level - 7"}, Case{0, UIType::ThreeDimensional, "Level - 1"}}) {
        SCOPED_TRACE(c.label);
        // The key is deleted for the 0 case, because a stored 0 would not be the same as a level
        // number that was never stored. The panel then has to fall back to 1.
        c.storedCount ? prefs->SetInt("InGameLevelCount", c.storedCount)
                      : prefs->DeleteKey("InGameLevelCount");
        OpenLevel();
        // Set after the load, since the scene file says TwoDimensional, and before the panel is
        // made, so the panel only ever meets this case's value.
        UIManager::Instance()->_typeOfUI = c.ui;
        int starts = 0;
        auto s = GameManager::Instance()->OnLevelStart.Subscribe(
            [&](GameManager*, const EventArgs&) { ++starts; });
        GameObject* canvas = world->CreateObject("StartPanel");
        // Kept inactive while the panel is put together, so its start-up code runs on activation,
        // when the fields are filled in. The other tests here build their panels the same way.
        canvas->SetActive(false);
        auto* panel = canvas->AddComponent<LevelStartPanel>();
        GameObject* hint = Child(canvas, "Hint");
        GameObject* dash2 = Child(canvas, "Dashboard2D");
        GameObject* dash3 = Child(canvas, "Dashboard3D");
        GameObject* menu = Child(canvas, "VehicleMenu");
        // Hidden beforehand, so finding it active later proves that the panel switched it on.
        menu->SetActive(false);
        auto* label = Child(canvas, "LevelNo")->AddComponent<Text>();
        panel->_hintPanel = hint;
        panel->_levelNoText = label;
        panel->_twoDimensionalDashboard = dash2;
        panel->_threeDimensionalDashboard = dash3;
        panel->_vehicleSelectionMenuUI = menu;
        canvas->SetActive(true);
        EXPECT_FALSE(dash2->ActiveSelf());
        EXPECT_FALSE(dash3->ActiveSelf());
        EXPECT_TRUE(menu->ActiveSelf());
        Step();
        EXPECT_EQ(label->GetText(), c.label);

        panel->LevelStart();
        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(hint->ActiveSelf());
        EXPECT_FALSE(label->GetGameObject().ActiveSelf());
        EXPECT_EQ(dash2->ActiveSelf(), c.ui == UIType::TwoDimensional);
        EXPECT_EQ(dash3->ActiveSelf(), c.ui == UIType::ThreeDimensional);
    }
}

TEST_F(PanelsTest, CompletePanelShowsTheEarningsAndTheTotalAfterTheDelayAndEveryPressLoadsAgain) {
    OpenLevel();
    prefs->SetInt("TotalScore", 250);
    // The stored 250 is the base of this score: 250 + 7 + 100 gives the 357 expected as the total,
    // while the earnings show only the 100 that has a source.
    PlayerScore* score = world->CreateObject("Car")->AddComponent<PlayerScore>();
    GameObject* canvas = world->CreateObject("CompletePanel");
    DontDestroyOnLoad(canvas); // kept, so that a second press can be made after the first load
    canvas->SetActive(false);
    auto* panel = canvas->AddComponent<LevelCompletePanel>();
    GameObject* ui = Child(canvas, "Panel");
    auto* text = Child(ui, "Score")->AddComponent<Text>();
    auto* total = Child(ui, "Total")->AddComponent<Text>();
    panel->_uiPanel = ui;
    panel->_scoreText = text;
    panel->_totalText = total;
    canvas->SetActive(true);
    EXPECT_FALSE(ui->ActiveSelf());
    Step();

    score->AddScore(7);                         // score from elsewhere than the level's fee and coins
    score->AddScoreFrom(100, ScoreSource::Fee); // the finish pays its fee, then completes
    GameManager::Instance()->LevelComplete();
    // 0.95 s and then 0.1 s more lie on either side of the 1 second delay.
    StepSeconds(0.95);
    EXPECT_FALSE(ui->ActiveSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(ui->ActiveSelf());
    EXPECT_EQ(text->GetText(), "+100");
    EXPECT_EQ(total->GetText(), "TOTAL  357");
    EXPECT_TRUE(loads->loaded.empty()) << "nothing loads before the press";

    panel->LoadNextScene();
    Step();
    // Level 4 is already active at this press. Loading 4 again shows that the panel keeps to the
    // scene after the completed level and does not count on from the current one.
    panel->LoadNextScene();
    Step();
    EXPECT_EQ(loads->loaded, (std::vector<int>{4, 4}));
}

TEST_F(PanelsTest, FailPanelFadesTheImageInOverTheDelayAndReloadsAtTheEnd) {
    OpenLevel();
    GameObject* canvas = world->CreateObject("FailPanel");
    DontDestroyOnLoad(canvas); // kept, so the image can be read after the reload
    canvas->SetActive(false);
    auto* panel = canvas->AddComponent<LevelFailPanel>();
    Image* image = MakeImage(canvas);
    panel->_transitionImage = image;
    canvas->SetActive(true);
    EXPECT_FALSE(image->GetGameObject().ActiveSelf());
    Step();
    // The handle turns empty when the manager is destroyed with its scene, so it tells whether the
    // old level is still there.
    Ref<GameManager> level(GameManager::Instance());

    level->LevelFail();
    EXPECT_TRUE(image->GetGameObject().ActiveSelf());
    // Half of the 1 second delay gives alpha 0.5. The tolerance of 0.02 is a little more than one
    // frame at 60 a second (0.017).
    StepSeconds(0.5);
    EXPECT_NEAR(image->Color().a, 0.5f, 0.02f);
    StepSeconds(0.45);
    EXPECT_TRUE(level) << "no reload before the fade ends";
    StepSeconds(0.1);
    EXPECT_FALSE(level);
    // The single entry 3 means that the failed level itself was loaded again, and only once.
    EXPECT_EQ(loads->loaded, (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(image->Color().a, 1.0f);
}

TEST_F(PanelsTest, HurtFlashLastsTwiceItsDurationAndDropsRequestsMadeDuringIt) {
    OpenLevel();
    GameObject* canvas = world->CreateObject("HurtScreen");
    canvas->SetActive(false);
    auto* hurt = canvas->AddComponent<HurtScreen>();
    Image* image = MakeImage(canvas);
    hurt->_hurtImage = image;
    canvas->SetActive(true);
    Step();
    UIManager* ui = UIManager::Instance();

    ui->FlashHurtScreen(0.2f);
    EXPECT_TRUE(image->GetGameObject().ActiveSelf());
    float peak = 0;
    int visibleFrames = 0;
    // 40 frames are about 0.67 s, well past the 0.4 s flash. A second request that was queued or
    // that restarted the flash would push the visible frames above 24.
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 6) {
            ui->FlashHurtScreen(0.2f); // 0.1 s in: dropped, not queued
        }
        Step();
        if (image->GetGameObject().ActiveSelf()) {
            ++visibleFrames;
            peak = std::max(peak, image->Color().a);
        }
    }
    EXPECT_NEAR(visibleFrames, 24, 1) << "0.4 s at 60 frames a second";
    EXPECT_NEAR(peak, 1.0f, 0.05f);
    EXPECT_NEAR(image->Color().a, 0.0f, 1e-4f) << "back at the starting alpha";
    EXPECT_FALSE(hurt->IsInTransition());

    ui->FlashHurtScreen(0.2f);
    EXPECT_TRUE(image->GetGameObject().ActiveSelf()) << "a request after the flash flashes again";
}

} // namespace
