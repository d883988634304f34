/*
 * Drives the splash bar and the hint helpers in a small build written to a temporary folder, with
 * no shipped content involved. The fixture writes the scene files, starts the world on them and
 * stands it on scene 2, so that the splash has scene 3 to load next. A subsystem logs finished
 * loads, which lets the tests tell one load from two. Animation is sampled in coarse game-time
 * steps whose results can be worked out by hand.
 */
#include "engine/core/Subsystem.h"
#include "engine/ui/Image.h"
#include "game/ui/HintHand.h"
#include "game/ui/HintText.h"
#include "game/ui/SplashBar.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// Records the build index of every scene that finished loading.
class LoadLog : public Subsystem {
public:
    std::vector<int> loaded;
    // Takes the index from the world, not from the scene passed in, so it relies on the new scene
    // being the active one by now.
    void OnSceneLoaded(Scene&) override { loaded.push_back(World::Current()->ActiveSceneIndex()); }
};

/// A four-scene build whose splash is scene 2 and first level scene 3.
class HintsAndSplashTest : public testing_support::GameTestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        // The files are written before the base set-up, so they are in place when the world starts
        // on this folder.
        dir.Write("build.json",
                  R"({"scenes": ["scenes/Empty", "scenes/Empty", "scenes/Empty", "scenes/Level"]})");
        dir.Write("scenes/Empty.scene.json", R"({"objects": []})");
        dir.Write("scenes/Level.scene.json", R"({"objects": [{"name": "Road"}]})");
        GameTestWorld::SetUp();
        loads = &world->AddSubsystem<LoadLog>();
        ASSERT_TRUE(world->LoadBuildList());
        // Stands in for being on the splash without loading it, so the log is still empty when a
        // test begins.
        world->CreateScene("Splash", 2);
    }
    /// Local x (hand) or x scale (text) after each of `frames` frames of 0.25 s.
    template <class Read> std::vector<float> Samples(int frames, Read read) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            // Steps before reading, so the starting value is not among the samples.
            StepGameTime(1, 0.25);
            out.push_back(read());
        }
        return out;
    }
    static void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                           float tolerance) {
        // Returns early on a mismatch, which keeps the loop from indexing past the shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "sample " << i;
        }
    }
    testing_support::TempDir dir;
    LoadLog* loads = nullptr;
};

TEST_F(HintsAndSplashTest, SplashFillsOverTheLoadingTimeThenLoadsTheFirstLevelOnce) {
    GameObject* bar = world->CreateObject("Bar");
    DontDestroyOnLoad(bar); // survives the load, so a second load would show
    // Kept inactive while its fields are filled in, so the component starts with them set.
    bar->SetActive(false);
    auto* splash = bar->AddComponent<SplashBar>();
    auto* fill = bar->AddComponent<Image>();
    splash->_fillMask = fill;
    splash->_loadingTime = 3;
    bar->SetActive(true);
    EXPECT_EQ(fill->FillAmount(), 0.0f);
    for (int frame = 1; frame <= 6; ++frame) {
        StepGameTime(1, 0.5);
        // Half a second of a three-second load is a sixth of the bar. It is full at frame 6, yet
        // the scene loads on the step after that.
        EXPECT_NEAR(fill->FillAmount(), frame / 6.0f, 1e-6f) << "frame " << frame;
        EXPECT_TRUE(loads->loaded.empty()) << "frame " << frame;
    }
    StepGameTime(1, 0.5);
    EXPECT_EQ(loads->loaded, (std::vector<int>{3}));
    EXPECT_FALSE(splash->IsLoading());
    StepGameTime(10, 0.5);
    EXPECT_EQ(loads->loaded, (std::vector<int>{3})) << "started exactly once";
}

TEST_F(HintsAndSplashTest, ATapSkipsTheSplashOnlyAfterItsFirstSecond) {
    GameObject* bar = world->CreateObject("Bar");
    DontDestroyOnLoad(bar);
    bar->SetActive(false);
    auto* splash = bar->AddComponent<SplashBar>();
    splash->_fillMask = bar->AddComponent<Image>();
    splash->_loadingTime = 3;
    splash->_skippableAfter = 1;
    bar->SetActive(true);
    auto tap = [&] {
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    };
    // The first tap and the pause after it stay near 0.6 seconds, under the limit of 1; the second
    // tap comes after more than 1.1, still well before the bar would fill by itself.
    StepSeconds(0.5);
    tap();
    StepSeconds(0.1);
    EXPECT_TRUE(loads->loaded.empty()) << "the launching tap skips nothing";
    StepSeconds(0.5);
    tap();
    Step();
    EXPECT_EQ(loads->loaded, (std::vector<int>{3})) << "a tap after the first second opens the level";
    StepSeconds(3);
    EXPECT_EQ(loads->loaded, (std::vector<int>{3})) << "and only once";
}

TEST_F(HintsAndSplashTest, HintTextCountsCharactersNotBytes) {
    EXPECT_EQ(HintText::Characters(""), 0u);
    EXPECT_EQ(HintText::Characters("Raise the bridge"), 16u);
    EXPECT_EQ(HintText::Characters("Tap \u2014 go"), 8u); // a dash of three bytes is one character
}

TEST_F(HintsAndSplashTest, HintHandSlidesBetweenItsPlaceAndTheTargetUntilDisabled) {
    GameObject* hand = world->CreateObject("Hand");
    hand->SetActive(false);
    auto* h = hand->AddComponent<HintHand>();
    h->_targetPositionOnX = 200;
    h->_moveDuration = 1;
    hand->SetActive(true);
    auto x = [&] { return hand->GetTransform().LocalPosition().x; };
    // 200 units in one second make 50 per sample. The hand turns back at 200 and again at 0, so
    // the ninth sample is at 50 on its way out.
    ExpectNear(Samples(9, x), {50, 100, 150, 200, 150, 100, 50, 0, 50}, 1e-2f);
    hand->SetActive(false);
    hand->SetActive(true);
    // Enabling it again does not restart the slide: the hand stays at 50, where it was when
    // disabled.
    ExpectNear(Samples(2, x), {50, 50}, 1e-6f);
}

} // namespace
