/*
 * Plays the level at scene index 3 with its real content and reads the outcome from the vehicle,
 * the HUD, the camera and the log. SetUp loads the scene without stepping it, so a test can look
 * at the very first state or run the first frame itself. Play then begins through
 * GameManager::LevelStart or a tap on the start panel, and from there time is advanced by steps. A
 * failure reloads the level after a delay and destroys its objects, so plain pointers are good
 * only up to that moment.
 */
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/effects/FloatingScore.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/HintHand.h"
#include "game/ui/LevelFailPanel.h"
#include "support/GameTestWorld.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

namespace {

/// The shipped first level, played with the real content.
class LevelPlayTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        // With a count of 4 the level at index 3 is the last one, so completing it leads back to
        // index 3.
        prefs->SetInt("TotalSceneCount", 4);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    }
};

TEST_F(LevelPlayTest, TapsAndDragsAnywhereAtAnyTimeBreakNothing) {
    // Presses, drags off the controls and taps during the transitions, from a fixed seed.
    uint64_t state = 42;
    auto next = [&state](int range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the upper 31 are taken.
        // The modulo is done on unsigned values and keeps the result from 0 to range - 1.
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(range));
    };
    bool held = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // Every seventh frame decides anew whether the button is down, which it is for two of the
        // three possible draws. In between, a held pointer jumps somewhere else each frame, which
        // makes a wild drag, while a released one stays where it was.
        if (frame % 7 == 0) {
            held = next(3) != 0;
            input->SetPointer({static_cast<float>(next(1080)), static_cast<float>(next(1920))});
        } else if (held) {
            input->SetPointer({static_cast<float>(next(1080)), static_cast<float>(next(1920))});
        }
        input->SetButton(0, held);
        Step();
    }
    for (auto& line : logs.lines) {
        EXPECT_NE(line.level, LogLevel::Error) << line.message;
    }
    EXPECT_GE(world->ActiveSceneIndex(), 3) << "still in a level (reloaded or moved on)";
}

TEST_F(LevelPlayTest, VehicleDrivesFromTheStartToTheRaisedBridgeAndWaits) {
    Step();
    auto* follower = world->ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>();
    game::GameManager::Instance()->LevelStart();
    StepSeconds(8);
    EXPECT_FALSE(follower->CanFollow()) << "held at the brake in front of the closed bridge";
    EXPECT_NEAR(follower->GetTransform().Position().z, 24.2f, 0.3f);
    EXPECT_NEAR(follower->GetTransform().Position().y, 0.0f, 0.02f) << "rests on the road, not below it";
}

TEST_F(LevelPlayTest, AKnockOutThrowsTheShippedVehicleUpAndSpinsIt) {
    Step();
    GameObject* vehicle = world->ActiveScene()->Find("Ambulance");
    game::GameManager::Instance()->LevelStart();
    StepSeconds(2);
    // Position and rotation are copied, because the transform itself moves on during the steps
    // below.
    const glm::vec3 before = vehicle->GetTransform().Position();
    const glm::quat turnedBefore = vehicle->GetTransform().Rotation();
    // 5 is what a traffic car or a rock hands over by default.
    vehicle->GetComponent<game::PlayerHealth>()->Destroy(5.0f);
    // Half a second is enough to see the throw and well short of the reload, after which the
    // vehicle pointer would no longer be good.
    StepSeconds(0.5); // the level fails 1 s after the hit and reloads a second later
    const Transform& placed = vehicle->GetTransform();
    EXPECT_GT(placed.Position().y - before.y, 1.0f) << "thrown up";
    // Multiplying by the inverse of the earlier rotation leaves only the turn made since the hit,
    // whatever way the vehicle was heading. glm gives the angle in radians, hence the conversion.
    const float turned = glm::degrees(glm::angle(glm::inverse(turnedBefore) * placed.Rotation()));
    EXPECT_GT(turned, 30.0f) << "spun about its right axis";
}

TEST_F(LevelPlayTest, TheVehicleWaitsAtTheBrakeAsLongAsItTakesButThrownOffItIsStuck) {
    Step();
    // Held by handles and looked up again: a failure reloads the level and takes them away.
    Ref<game::PlayerPathFollower> follower(
        world->ActiveScene()->Find("Ambulance")->GetComponent<game::PlayerPathFollower>());
    // Asks for the instance on each call instead of keeping it, since a reload replaces the
    // manager.
    auto failCause = [] { return game::GameManager::Instance()->FailReason().cause; };
    StepSeconds(10);
    // The handle would be empty after a reload, so its being set shows that ten idle seconds
    // caused no failure.
    ASSERT_TRUE(follower) << "standing before the start does not fail";
    game::GameManager::Instance()->LevelStart();
    // Eight seconds to reach the brake, as in the driving test above, and ten more of waiting
    // there.
    StepSeconds(8 + 10);
    ASSERT_TRUE(follower) << "waiting at the brake does not fail";
    ASSERT_FALSE(follower->CanFollow()) << "held at the brake in front of the closed bridge";
    EXPECT_EQ(failCause(), game::LevelFailCause::None);
    // Thrown back onto the road it came along: nothing will ever drive it on from there.
    Transform& placed = follower->GetTransform();
    // Moved 4 units back along its own heading and lifted by 0.3, so that it drops onto the road
    // instead of starting inside it.
    placed.SetPosition(placed.Position() - placed.Forward() * 4.0f + glm::vec3(0, 0.3f, 0));
    int frames = 0;
    // The frame limit ends the loop if no failure comes. 600 lies far above the 300 accepted
    // below, so a late failure is still reported with its frame count.
    while (failCause() == game::LevelFailCause::None && frames < 600) {
        Step();
        ++frames;
    }
    const game::LevelFailReason& reason = game::GameManager::Instance()->FailReason();
    EXPECT_EQ(reason.cause, game::LevelFailCause::Stuck);
    EXPECT_EQ(reason.by, "Road/RoadNear") << "the road piece it came down on";
    EXPECT_GE(frames, 180) << "three seconds at rest";
    EXPECT_LT(frames, 300) << "it comes to rest within a second or two";
    // Long enough for the fail screen to write its line, but short of the reload a second after
    // the failure, when Find would return the panel of the new level.
    StepSeconds(0.8);
    EXPECT_EQ(world->ActiveScene()->Find("HUD/FailPanel/Reason")->GetComponent<Text>()->GetText(),
              "Stuck! Try another move!");
}

TEST_F(LevelPlayTest, TheStartScreensHintHandSlidesOnScreen) {
    RectTransform* hand = nullptr;
    world->ForEachObject([&](GameObject& o) {
        if (o.GetComponent<game::HintHand>()) {
            hand = o.GetComponent<RectTransform>();
        }
    });
    ASSERT_NE(hand, nullptr) << "the level's start screen has a hint hand";
    Step();
    // Both extremes start at the first position and only move apart. Comparing just the first and
    // last frame would miss a hand that has slid back to where it began.
    float left = hand->ScreenMin().x, right = left;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        left = std::min(left, hand->ScreenMin().x);
        right = std::max(right, hand->ScreenMin().x);
    }
    EXPECT_GT(right - left, 100.0f) << "pixels the hand travelled in a second";
}

TEST_F(LevelPlayTest, TheFailScreenSaysWhyAndTheReloadedLevelFadesIn) {
    GameObject* panelObject = world->ActiveScene()->Find("HUD/FailPanel");
    ASSERT_NE(panelObject, nullptr);
    auto* panel = panelObject->GetComponent<game::LevelFailPanel>();
    auto* fade = world->ActiveScene()->Find("HUD/FailPanel/Fade")->GetComponent<Image>();
    ASSERT_TRUE(panel && fade);
    // Read before any step, as the fade starts out covering the screen and is gone 0.6 s later.
    EXPECT_TRUE(fade->GetGameObject().ActiveInHierarchy()) << "the level opens from black";
    EXPECT_GT(fade->Color().a, 0.9f);
    StepSeconds(0.6);
    EXPECT_FALSE(fade->GetGameObject().ActiveInHierarchy()) << "and clears";

    struct Case {
        game::LevelFailCause cause;
        const char* by;
        const char* line;
    };
    // The same cause can give different lines, depending on what the object's path says. RoadLost
    // with a bridge half gives the raised bridge line, with RotatingBridge/Section the turned one,
    // and with a plain road or an empty path the general one. Stuck does not look at the path:
    // Bridge/LeftHalf and Road/AfterRiver give the same words.
    for (const Case& c :
         {Case{game::LevelFailCause::RoadLost, "Bridge/LeftHalf", "The bridge was up!"},
          Case{game::LevelFailCause::RoadLost, "ChasmBridge/RightHalf", "The bridge was up!"},
          Case{game::LevelFailCause::RoadLost, "RotatingBridge/Section", "The bridge was turned away!"},
          Case{game::LevelFailCause::RoadLost, "Road/ToRiver", "Off the road!"},
          Case{game::LevelFailCause::RoadLost, "", "Off the road!"},
          Case{game::LevelFailCause::Hit, "Traffic/Car3", "Hit by traffic!"},
          Case{game::LevelFailCause::Hit, "Rock", "Hit by a rock!"},
          Case{game::LevelFailCause::Fell, "", "Fell off the road!"},
          Case{game::LevelFailCause::Stuck, "Road/AfterRiver", "Stuck! Try another move!"},
          Case{game::LevelFailCause::Stuck, "Bridge/LeftHalf", "Stuck! Try another move!"},
          Case{game::LevelFailCause::None, "", "Try again!"}}) {
        game::LevelFailReason reason;
        reason.cause = c.cause;
        reason.by = c.by;
        EXPECT_EQ(panel->LineFor(reason), c.line) << c.by;
    }

    // A real failure: the bridge half the vehicle stood on names the cause on the fading screen.
    auto* reasonText = world->ActiveScene()->Find("HUD/FailPanel/Reason")->GetComponent<Text>();
    ASSERT_NE(reasonText, nullptr);
    EXPECT_EQ(reasonText->Color().a, 0.0f) << "nothing is said before a failure";
    GameObject* bridgeHalf = nullptr;
    world->ForEachObject([&](GameObject& o) {
        // Keeps the first match only. Name() is the object's own name without its parents, unlike
        // the paths used in the table above.
        if (!bridgeHalf && o.Name() == "LeftHalf") {
            bridgeHalf = &o;
        }
    });
    ASSERT_NE(bridgeHalf, nullptr);
    game::GameManager::Instance()->LevelStart();
    Step();
    game::GameManager::Instance()->LevelFail(
        game::LevelFailReason::Of(game::LevelFailCause::RoadLost, bridgeHalf));
    StepSeconds(0.8);
    EXPECT_EQ(reasonText->GetText(), "The bridge was up!");
    EXPECT_GT(reasonText->Color().a, 0.9f) << "shown while the screen fades out";
}

TEST_F(LevelPlayTest, ACoinSparklesAndFloatsItsValueAndTheCompletePanelBreaksTheTotalDown) {
    // Press and release each get a frame of their own, so that both are seen as changes. The
    // pointer is placed before the press, so the press already lands at the target.
    auto tap = [&](glm::vec2 at) {
        input->SetPointer(at);
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step();
    };
    // Searches the scene on every call, because the floating value removes itself after a while. A
    // null result means that there is none at the moment.
    auto floating = [&] {
        game::FloatingScore* found = nullptr;
        world->ForEachObject([&](GameObject& o) {
            if (auto* f = o.GetComponent<game::FloatingScore>()) {
                found = f;
            }
        });
        return found;
    };
    Step();
    GameObject* label = world->ActiveScene()->Find("HUD/ScoreLabel");
    ASSERT_NE(label, nullptr);
    StepSeconds(0.5); // the start panel takes a tap once the level has arrived
    tap({540, 1100}); // start
    EXPECT_TRUE(label->ActiveInHierarchy()) << "the score stays on screen while the level is played";
    StepSeconds(7.5);
    // A fixed screen position for an object in the 3D scene, so it depends on where the camera
    // stands while the vehicle waits at the bridge.
    tap({170, 288}); // the 3D push button lowers the bridge
    game::FloatingScore* plus = nullptr;
    // Stops at the first floating value, or after 480 frames if no coin is reached.
    for (int frame = 0; frame < 60 * 8 && !plus; ++frame) {
        Step();
        plus = floating();
    }
    ASSERT_NE(plus, nullptr) << "the coin leaves a floating value behind";
    EXPECT_EQ(plus->_text->GetText(), "+10");
    EXPECT_NE(plus->GetGameObject().GetComponentInChildren<ParticleSystem>(), nullptr) << "and a sparkle";
    // It reads left to right: the way its text runs goes to the right on screen.
    const Transform& at = plus->GetTransform();
    // Projects the label's position and a point one unit along its right axis. Seen from behind,
    // the second point would land to the left, and the text would read mirrored.
    EXPECT_GT(Camera::Main()->WorldToScreenPoint(at.Position() + at.Right()).x,
              Camera::Main()->WorldToScreenPoint(at.Position()).x + 10.0f);
    // Kept as a number, since the label is looked up again after the wait and is gone by the end
    // of the next one, 1.1 s after this point.
    const float startY = plus->GetTransform().Position().y;
    StepSeconds(0.5);
    ASSERT_NE(floating(), nullptr);
    EXPECT_GT(floating()->GetTransform().Position().y, startY + 0.5f) << "it rises";
    StepSeconds(0.6);
    EXPECT_EQ(floating(), nullptr) << "and is gone within a second";

    auto* fee = world->ActiveScene()->Find("HUD/CompletePanel/Panel/Fee")->GetComponent<Text>();
    auto* coins = world->ActiveScene()->Find("HUD/CompletePanel/Panel/Coins")->GetComponent<Text>();
    ASSERT_TRUE(fee && coins);
    for (int frame = 0; frame < 60 * 15 && !fee->GetGameObject().ActiveInHierarchy(); ++frame) {
        Step();
    }
    ASSERT_TRUE(fee->GetGameObject().ActiveInHierarchy()) << "the complete panel shows";
    // The two lines must fit what happened in this run: the fee of 100 and a single coin worth 10.
    EXPECT_EQ(fee->GetText(), "Fee  +100");
    EXPECT_EQ(coins->GetText(), "Coins  1 \u00d7 10 = +10");
    // The camera watched from in front of the doors instead of following the vehicle inside.
    const glm::vec3 hospital = world->ActiveScene()->Find("Hospital")->GetTransform().Position();
    const glm::vec3 eye = Camera::Main()->GetTransform().Position();
    // The vehicle drives towards larger z, so a smaller z is the side it arrives from. More than
    // 15 units in front means that the camera did not follow it in.
    EXPECT_LT(eye.z, hospital.z - 15.0f) << "the camera stays well in front of the entrance";
    // The confetti at the doors comes in several colours.
    std::vector<glm::vec4> colours;
    world->ForEachObject([&](GameObject& o) {
        auto* ps = o.GetComponent<ParticleSystem>();
        // The parent is tested before its name is read, because a root object has none. A find
        // result of 0 means that the name begins with Confetti, and a colour already in the list
        // is not added again, so the size is the number of different colours.
        if (ps && o.GetTransform().Parent() &&
            o.GetTransform().Parent()->GetGameObject().Name().find("Confetti") == 0 &&
            std::find(colours.begin(), colours.end(), ps->StartColor()) == colours.end()) {
            colours.push_back(ps->StartColor());
        }
    });
    EXPECT_GE(colours.size(), 4u);
}

} // namespace
