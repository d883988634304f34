/*
 * Steps a road section that swings between a connected and a disconnected angle and checks when it
 * switches, how its tweens run and when its timer disappears. Each state turns the section and
 * refills the image from empty, while a countdown leads to the other state. The tests read only
 * the current state, the section's angle and the fill, and count frames by hand, so the number of
 * steps taken before a check matters.
 */
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

/// A rotating road made in code: the manager, the section it turns (authored at 30°) and the fill.
class RotatingRoadTest : public testing_support::GameTestWorld {
protected:
    void Make(RotatingRoadStateManager::RotatingRoadState initial, float toggleDelay) {
        world->CreateScene("Level");
        GameObject* root = world->CreateObject("RotatingRoad");
        // Inactive until the fields below are set, so that the manager enters its first state with
        // the initial state, angles and delay of the test.
        root->SetActive(false);
        GameObject* mesh = world->CreateObject("Section");
        mesh->GetTransform().SetParent(&root->GetTransform(), false);
        // 30 is neither of the two target angles, so whichever state comes first has a turn to
        // make.
        mesh->GetTransform().SetLocalEulerAngles({0, 30, 0});
        GameObject* fill = world->CreateObject("Fill");
        fill->GetTransform().SetParent(&root->GetTransform(), false);
        image = fill->AddComponent<Image>();
        road = root->AddComponent<RotatingRoadStateManager>();
        road->_initialState = initial;
        road->_roadMesh = &mesh->GetTransform();
        road->_fillImage = image;
        road->_connectedAngle = 0;
        road->_disconnectedAngle = 90;
        road->_toggleDelay = toggleDelay;
        root->SetActive(true);
    }
    float Angle() const { return Angle(road->RoadMesh()); }
    // Takes the transform itself, so it can still be used once the manager is gone. Angles above
    // 180 come out negative: 359 becomes -1, close to 0 as the tolerances need.
    static float Angle(Transform* mesh) {
        float y = mesh->LocalEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // States are told apart by the address of the manager's own state objects.
    bool Connected() const { return road->CurrentState() == &road->ConnectedState; }

    RotatingRoadStateManager* road = nullptr;
    Image* image = nullptr;
};

TEST_F(RotatingRoadTest, AlternatesAfterTheToggleDelayPlusAFrameOrTwoTurningAndRefillingEachTime) {
    Make(RotatingRoadStateManager::RotatingRoadState::Connected, 3.0f);
    Step();
    EXPECT_TRUE(Connected());
    EXPECT_GT(Angle(), 0.0f) << "the turn from the authored pose has only begun";
    EXPECT_LT(Angle(), 30.0f);
    StepSeconds(0.2);
    EXPECT_NEAR(Angle(), 0.0f, 0.01f) << "the turn takes the rotation duration";

    // Record the frames at which the state changes over three cycles.
    std::vector<int> switches;
    bool was = Connected();
    float fillBefore = 0.0f;
    // The single step was frame 0 and the 0.2 seconds were frames 1 to 12, so counting goes on at
    // 13. Three switches need at most 3 * 182 = 546 frames and a fourth at least 724, so the end
    // at 568 catches exactly three.
    for (int frame = 13; frame < 13 + 3 * 185; ++frame) {
        // Sampled before the step, because the step that switches also empties the fill.
        fillBefore = image->FillAmount();
        Step();
        if (Connected() != was) {
            was = Connected();
            switches.push_back(frame);
            EXPECT_GT(fillBefore, 0.97f) << "the fill had nearly run full";
            EXPECT_LT(image->FillAmount(), 0.02f) << "and starts again from empty";
            float target = was ? 0.0f : 90.0f;
            EXPECT_GT(std::abs(Angle() - target), 5.0f) << "the turn starts at the switch";
            StepSeconds(0.2);
            // The 0.2 seconds just stepped were 12 frames; without adding them the later switch
            // numbers would come out too small.
            frame += 12;
            EXPECT_NEAR(Angle(), target, 0.01f);
        }
    }
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_FALSE(Connected());
    // 3 s at 60 frames a second is 180 frames; the countdown is tested before it is decreased, so
    // each state lasts one or two frames more.
    EXPECT_GE(switches[0], 181);
    EXPECT_LE(switches[0], 182);
    for (size_t i = 1; i < switches.size(); ++i) {
        EXPECT_GE(switches[i] - switches[i - 1], 181);
        EXPECT_LE(switches[i] - switches[i - 1], 182);
    }
}

// With no delay each tick ends the state it finds, so a new turn starts each frame and none runs
// to its end. The angle must then wander between the targets without overshooting.
TEST_F(RotatingRoadTest, AZeroToggleDelaySwitchesAtEveryTickAndRestartsTheTurn) {
    Make(RotatingRoadStateManager::RotatingRoadState::Disconnected, 0.0f);
    Step();
    EXPECT_TRUE(Connected()) << "entered on the first frame and left at the tick of the same frame";
    for (int i = 0; i < 6; ++i) {
        bool before = Connected();
        Step();
        EXPECT_NE(Connected(), before) << "tick " << i;
    }
    float a = Angle();
    EXPECT_GT(a, -1.0f);
    EXPECT_LT(a, 91.0f) << "never beyond the two angles, though turns keep replacing each other";
}

TEST_F(RotatingRoadTest, DestroyingTheManagerStopsItsTurnAndItsFillWhereTheyAre) {
    Make(RotatingRoadStateManager::RotatingRoadState::Disconnected, 3.0f);
    Step(3);
    ASSERT_TRUE(Tweens::IsTweening(*road->RoadMesh()));
    ASSERT_TRUE(Tweens::IsTweening(*image));
    // Kept before the manager is destroyed, since the section can no longer be asked for through
    // it.
    Transform* mesh = road->RoadMesh();
    world->Destroy(road); // the component only: the section and the image stay
    Step();
    float angle = Angle(mesh);
    float fill = image->FillAmount();
    EXPECT_FALSE(Tweens::IsTweening(*mesh));
    EXPECT_FALSE(Tweens::IsTweening(*image));
    // Half a second is longer than a whole turn and a sixth of the fill, so a tween left running
    // would show.
    Step(30);
    EXPECT_EQ(Angle(mesh), angle);
    EXPECT_EQ(image->FillAmount(), fill);
    // Only four of the fill's 180 frames have passed, about 0.02. A small value shows that the
    // fill stopped where it was and was not completed on the way out.
    EXPECT_LT(fill, 0.1f);
}

TEST_F(RotatingRoadTest, ItsTimerGoesOnceTheVehicleHasDrivenAcrossAndNotBefore) {
    Make(RotatingRoadStateManager::RotatingRoadState::Connected, 3.0f);
    GameObject* timer = world->CreateObject("Timer");
    timer->GetTransform().SetParent(&road->GetTransform(), false);
    road->_timer = timer;
    GameObject* car = world->CreateObject("Car");
    auto* follower = car->AddComponent<PlayerPathFollower>();
    follower->EnableFollowing();
    struct Move {
        glm::vec3 at;
        bool following;
        bool timerShown;
        const char* why;
    };
    // The rows are one journey, not separate cases: what the manager remembers passes from row to
    // row, so their order matters. Only a vehicle that was following its path on the section and
    // then left it counts as across, and that is final.
    const Move moves[] = {
        {{0, 0, -20}, true, true, "still on its way"},
        {{0, 0, 20}, true, true, "far off, but it was never on the section"},
        {{0, 0, 0}, false, true, "carried over it, not driving on it"},
        {{0, 0, 20}, true, true, "so leaving is not passing"},
        {{0, 0, 1}, true, true, "on the section"},
        {{0, 0, 4.5f}, true, true, "at its far end"},
        {{0, 0, 8}, true, false, "across"},
        {{0, 0, 0}, true, false, "and it stays hidden"},
    };
    for (const Move& m : moves) {
        car->GetTransform().SetPosition(m.at);
        if (m.following) {
            follower->EnableFollowing();
        } else {
            follower->DisableFollowing();
        }
        Step();
        EXPECT_EQ(timer->ActiveSelf(), m.timerShown) << m.why;
    }
}

} // namespace
