#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/HintHand.h"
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
        prefs->SetInt("TotalSceneCount", 4);
        ASSERT_TRUE(world->LoadSceneImmediate(3)) << world->LastLoadError();
    }
};

TEST_F(LevelPlayTest, TapsAndDragsAnywhereAtAnyTimeBreakNothing) {
    // Presses, drags off the controls and taps during the transitions, from a fixed seed.
    uint64_t state = 42;
    auto next = [&state](int range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(range));
    };
    bool held = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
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
    const glm::vec3 before = vehicle->GetTransform().Position();
    const glm::quat turnedBefore = vehicle->GetTransform().Rotation();
    // 5 is what a traffic car or a rock hands over by default.
    vehicle->GetComponent<game::PlayerHealth>()->Destroy(5.0f);
    StepSeconds(0.5); // the level fails 1 s after the hit and reloads a second later
    const Transform& placed = vehicle->GetTransform();
    EXPECT_GT(placed.Position().y - before.y, 1.0f) << "thrown up";
    const float turned = glm::degrees(glm::angle(glm::inverse(turnedBefore) * placed.Rotation()));
    EXPECT_GT(turned, 30.0f) << "spun about its right axis";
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
    float left = hand->ScreenMin().x, right = left;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        left = std::min(left, hand->ScreenMin().x);
        right = std::max(right, hand->ScreenMin().x);
    }
    EXPECT_GT(right - left, 100.0f) << "pixels the hand travelled in a second";
}

} // namespace
