/*
 * Checks the player's score from its stored total to what the player sees: loading and saving,
 * debug keys, the count-up label, coin pick-ups and the integer limits. Each test builds its small
 * scene from the fixture's helpers, then steps frames and compares the score component, the
 * "TotalScore" preference and the label's text. A score takes its starting total from that
 * preference, so a test that wants one writes it before calling MakePlayer. MakeLabel must run
 * before Shown or a read of `text`, which is null until then.
 */
#include "engine/core/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/goal/Collectable.h"
#include "game/goal/CollectableSO.h"
#include "game/goal/PlayerScore.h"
#include "game/goal/ScoreUI.h"
#include "support/GameTestWorld.h"

#include <limits>
#include <vector>

using namespace engine;
using namespace game;

namespace {

class ScoreTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
    }
    /// A player with a score and a kinematic body whose box can enter trigger volumes.
    PlayerScore* MakePlayer(glm::vec3 at = {0, 0, 0}) {
        GameObject* car = world->CreateObject("Car");
        car->GetTransform().SetPosition(at);
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        car->AddComponent<BoxCollider>();
        return car->AddComponent<PlayerScore>();
    }
    /// A coin worth 10 at `at`: a trigger box with a Collectable.
    GameObject* MakeCoin(glm::vec3 at) {
        // Every coin of a test points at this one fixture member, so changing the value later in a
        // test would concern the coins already made as well.
        coin.value = 10;
        GameObject* pickup = world->CreateObject("Coin");
        pickup->GetTransform().SetPosition(at);
        pickup->AddComponent<BoxCollider>()->SetTrigger(true);
        pickup->AddComponent<Collectable>()->_collectableSO = &coin;
        return pickup;
    }
    /// A score label showing the player's total, created inactive so its fields are set first.
    ScoreUI* MakeLabel() {
        GameObject* label = world->CreateObject("ScoreLabel");
        label->SetActive(false);
        auto* ui = label->AddComponent<ScoreUI>();
        text = label->AddComponent<Text>();
        ui->_scoreText = text;
        label->SetActive(true);
        return ui;
    }
    /// Steps `frames` frames of 0.25 s and returns the number shown after each.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // One 0.25 s frame per entry, so four entries cover the one second that a count-up
            // takes in these tests.
            StepGameTime(1, 0.25);
            out.push_back(text->GetText());
        }
        return out;
    }
    Text* text = nullptr;
    CollectableSO coin;
};

TEST_F(ScoreTest, TotalLoadsFromTheStoreAndEveryChangeIsStoredAndAnnounced) {
    PlayerScore* fresh = MakePlayer();
    EXPECT_EQ(fresh->GetScore(), 0) << "a fresh install starts at 0";
    EXPECT_EQ(PlayerScore::Instance(), fresh);

    prefs->SetInt("TotalScore", 30);
    PlayerScore* second = MakePlayer();
    EXPECT_EQ(PlayerScore::Instance(), second) << "the newest score takes over";
    EXPECT_TRUE(logs.Contains("An instance of Car already exists!"));
    EXPECT_EQ(second->GetScore(), 30);
    int announced = 0;
    auto s = second->OnScoreUpdated.Subscribe([&](PlayerScore*, const EventArgs&) { ++announced; });
    // Worked through: 30 - 100 = -70, then -70 + 170 = 100, with one announcement for each of the
    // two changes.
    second->SubtractScore(100);
    EXPECT_EQ(second->GetScore(), -70) << "no lower bound";
    EXPECT_EQ(prefs->GetInt("TotalScore"), -70);
    second->AddScore(170);
    EXPECT_EQ(prefs->GetInt("TotalScore"), 100);
    EXPECT_EQ(announced, 2);
}

TEST_F(ScoreTest, DebugKeysChangeTheTotalByFiftyOncePerPressOnlyWhenDeveloperKeysAreOn) {
    struct Case {
        KeyCode key;
        bool developerKeys;
        int expected;
    };
    engine::Application* app = world->GetSubsystem<engine::Application>();
    ASSERT_NE(app, nullptr);
    // From 30, S takes off 50 to give -20 and A adds 50 to give 80. With developer keys off, both
    // leave 30.
    for (const Case& c : {Case{KeyCode::S, true, -20}, Case{KeyCode::A, true, 80},
                          Case{KeyCode::A, false, 30}, Case{KeyCode::S, false, 30}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << (c.developerKeys ? " on" : " off"));
        app->SetDeveloperKeys(c.developerKeys);
        // Written again for each case, because the previous case's key press may have stored a
        // different total.
        prefs->SetInt("TotalScore", 30);
        PlayerScore* score = MakePlayer();
        Step();
        input->SetKey(c.key, true);
        Step(3); // held: only the frame it went down counts
        input->SetKey(c.key, false);
        Step();
        EXPECT_EQ(score->GetScore(), c.expected);
        EXPECT_EQ(prefs->GetInt("TotalScore"), c.expected);
        // The old player goes before the next case, leaving a single score to answer the next key
        // press.
        Destroy(&score->GetGameObject());
        Step();
    }
}

TEST_F(ScoreTest, LabelCountsUpOverTheDurationAndStopsAtTheTarget) {
    prefs->SetInt("TotalScore", 40);
    PlayerScore* score = MakePlayer();
    MakeLabel();
    StepGameTime(1, 0.25);
    EXPECT_EQ(text->GetText(), "40") << "the total is shown on the first frame";
    score->AddScore(100);
    EXPECT_EQ(text->GetText(), "40") << "the first step runs in the event";
    // The gap of 100 is covered in four quarter-second steps of 25, from 40 to 140. The two extra
    // frames show that it does not overshoot.
    EXPECT_EQ(Shown(6), (std::vector<std::string>{"65", "90", "115", "140", "140", "140"}));
    // A marker the label would never write itself: if it were still refreshing its text, the next
    // frame would replace the "x".
    text->SetText("x");
    StepGameTime(1, 0.25);
    EXPECT_EQ(text->GetText(), "x") << "the count-up has stopped";
}

TEST_F(ScoreTest, ChangeDuringACountUpRestartsFromTheOldStartingValue) {
    prefs->SetInt("TotalScore", 40);
    PlayerScore* score = MakePlayer();
    MakeLabel();
    StepGameTime(1, 0.25);
    score->AddScore(100);
    EXPECT_EQ(Shown(2), (std::vector<std::string>{"65", "90"}));
    score->AddScore(10);
    EXPECT_EQ(text->GetText(), "40");
    // The new target is 40 + 100 + 10 = 150, so each step is 110 / 4 = 27.5 from the old start of
    // 40. Fractions are dropped: 67.5 shows as 67 and 122.5 as 122.
    EXPECT_EQ(Shown(5), (std::vector<std::string>{"67", "95", "122", "150", "150"}));
}

TEST_F(ScoreTest, LabelIsHiddenDuringTheLevelAndCountsTheFeeOnceShownAgain) {
    auto* gm = world->CreateObject("Managers")->AddComponent<GameManager>();
    prefs->SetInt("TotalScore", 40);
    PlayerScore* score = MakePlayer();
    ScoreUI* label = MakeLabel();
    StepGameTime(1, 0.25);
    gm->LevelStart();
    EXPECT_FALSE(label->GetGameObject().ActiveSelf());
    score->AddScore(100); // the fee is paid just before the level completes
    // These 0.75 s must not count towards the animation; after the level completes, the label
    // still begins with 65 and needs all four steps.
    StepGameTime(3, 0.25);
    EXPECT_EQ(text->GetText(), "40") << "a hidden label does not advance";
    gm->LevelComplete();
    EXPECT_TRUE(label->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(4), (std::vector<std::string>{"65", "90", "115", "140"}));
}

TEST_F(ScoreTest, CollectablePaysOnceGrowsToTwiceItsSizeThenShrinksAwayAndOnlyScorersCount) {
    GameObject* pickup = MakeCoin({0, 0, 10});
    // Tells when the pick-up has been destroyed: the reference then tests false, so it is checked
    // before the transform is read.
    Ref<GameObject> alive(pickup);

    // A rock (no score) passing through changes nothing.
    GameObject* rock = world->CreateObject("Rock");
    // The rock gets the same kinematic body and box as the player's car, which leaves the missing
    // PlayerScore as the difference under test.
    rock->AddComponent<Rigidbody>()->SetKinematic(true);
    rock->AddComponent<BoxCollider>();
    rock->GetTransform().SetPosition({0, 0, 10});
    Step(10);
    EXPECT_FLOAT_EQ(pickup->GetTransform().LocalScale().x, 1.0f);
    Destroy(rock);

    PlayerScore* score = MakePlayer({0, 0, 10});
    int frame = 0, paidAt = -1, peakAt = -1, goneAt = -1;
    float peak = 0;
    // Ends when the pick-up is gone, or after 120 frames if it never goes; goneAt then stays -1
    // and the last check fails.
    for (; frame < 120 && goneAt < 0; ++frame) {
        Step();
        if (paidAt < 0 && score->GetScore() != 0) {
            paidAt = frame;
        }
        if (!alive) {
            // Only a strictly larger scale moves peakAt, so it holds the first frame of the peak.
            // Thirty frames to the peak and sixty to removal match two halves of 0.5 s at 60
            // frames a second.
            goneAt = frame;
        } else if (float x = alive->GetTransform().LocalScale().x; x > peak) {
            peak = x;
            peakAt = frame;
        }
    }
    ASSERT_GE(paidAt, 0);
    EXPECT_EQ(score->GetScore(), 10) << "paid once while the vehicle stays inside";
    EXPECT_EQ(prefs->GetInt("TotalScore"), 10);
    EXPECT_NEAR(peak, 2.0f, 0.01f);
    EXPECT_NEAR(peakAt - paidAt, 30, 1) << "grows for 0.5 s";
    EXPECT_NEAR(goneAt - paidAt, 60, 2) << "then shrinks for 0.5 s and is removed";
}

TEST_F(ScoreTest, ACollectableLeftAndCaughtAgainWhileItVanishesPaysOnce) {
    GameObject* pickup = MakeCoin({0, 0, 10});
    Ref<GameObject> alive(pickup);
    PlayerScore* score = MakePlayer({0, 0, 10});
    Step(2);
    ASSERT_EQ(score->GetScore(), 10);
    // Out of the volume and back in before the pick-up is gone (it grows for half a second).
    score->GetTransform().SetPosition({0, 0, 20});
    // Leaving and returning takes six frames, well inside the roughly sixty that the pick-up needs
    // to vanish.
    Step(3);
    score->GetTransform().SetPosition({0, 0, 10});
    Step(3);
    // Without a live pick-up to re-enter, an unchanged score would prove nothing about paying
    // twice.
    ASSERT_TRUE(alive) << "still vanishing";
    EXPECT_EQ(score->GetScore(), 10);
    EXPECT_EQ(prefs->GetInt("TotalScore"), 10);
}

TEST_F(ScoreTest, TheTotalStopsAtThe32BitLimitsAndTheLabelCountsThere) {
    struct Case {
        int start;
        int add; // AddScore when positive, SubtractScore of its magnitude when negative
        int expected;
    };
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    // The first four cases would pass a limit and are held at it: MAX - 10 + 50 is 40 too many.
    // The last two fit and must come out exact, MAX - MAX = 0 and -20 + 50 = 30.
    for (const Case& c : {Case{MAX - 10, 50, MAX}, Case{MAX, MAX, MAX}, Case{MIN + 5, -50, MIN},
                          Case{MIN, -MAX, MIN}, Case{MAX, -MAX, 0}, Case{-20, 50, 30}}) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        prefs->SetInt("TotalScore", c.start);
        PlayerScore* score = MakePlayer();
        if (c.add >= 0) {
            score->AddScore(c.add);
        } else {
            // The most negative amount in the table is -MAX, which can be negated; MIN could not,
            // as its magnitude does not fit an int.
            score->SubtractScore(-c.add);
        }
        EXPECT_EQ(score->GetScore(), c.expected);
        EXPECT_EQ(prefs->GetInt("TotalScore"), c.expected);
    }
    // The label counts from one limit to the other without overflowing on the way.
    prefs->SetInt("TotalScore", MIN);
    PlayerScore* score = MakePlayer();
    MakeLabel();
    Step();
    // Three additions are needed to cross the whole range: MIN + MAX = -1, then MAX - 1, and the
    // third is cut off at MAX. The distance from MIN to MAX is itself too large for an int.
    score->AddScore(MAX);
    score->AddScore(MAX);
    score->AddScore(MAX);
    // Eight frames are two seconds, twice the count-up's length, so the last entry is the settled
    // value.
    std::vector<std::string> shown = Shown(8);
    EXPECT_EQ(shown.back(), std::to_string(MAX));
    // The level's own sums, shown on the complete panel, stop at the limit too.
    score->AddScoreFrom(MAX, ScoreSource::Fee);
    score->AddScoreFrom(MAX, ScoreSource::Fee);
    score->AddScoreFrom(MAX, ScoreSource::Collectable);
    score->AddScoreFrom(MAX, ScoreSource::Collectable);
    EXPECT_EQ(score->LevelFee(), MAX);
    EXPECT_EQ(score->LevelCollectedValue(), MAX);
    // Counts pick-ups rather than points: two of the four calls name Collectable as their source,
    // and the fees are left out.
    EXPECT_EQ(score->LevelCollected(), 2);
    EXPECT_EQ(score->GetScore(), MAX);
}

} // namespace
