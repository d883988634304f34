/*
 * Drives a minimal vehicle along a straight road through two trigger volumes and checks what each
 * of them does and in which order. Drive moves the follower each tick, the vehicle's collider
 * enters a volume, and that volume's component acts on the establishment it was given, where a
 * stub counts the calls. When the level completes, a handler subscribed in SetUp notes the stored
 * total, the close count and the speed at that very moment, which is how the order is proved. The
 * last test leaves the road aside and checks the real establishment with an animator.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/flow/GameManager.h"
#include "game/goal/Collectable.h"
#include "game/goal/CollectableSO.h"
#include "game/goal/Establishment.h"
#include "game/goal/EstablishmentSO.h"
#include "game/goal/FinishLineEndTrigger.h"
#include "game/goal/FinishLineStartTrigger.h"
#include "game/goal/Hospital.h"
#include "game/goal/PlayerScore.h"
#include "game/player/PlayerPathFollower.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// Counts the establishment calls instead of animating doors.
class StubEstablishment : public Component, public IEstablishment {
public:
    EstablishmentSO* data = nullptr;
    int opens = 0, closes = 0;
    EstablishmentSO* GetEstablishmentSO() const override { return data; }
    void Open() override { ++opens; }
    void Close() override { ++closes; }
};

/// Marks the confetti template and its copies.
class Confetti : public Component {
public:
    static void Reflect(TypeBuilder<Confetti>&) {}
};
// The one helper in this group that is copied along with its object, and the one that is
// registered.
CLEARWAY_REGISTER(Confetti);

/// Counts the trigger volumes its object enters.
class TriggerProbe : public Component {
public:
    int entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};

/// Drives the follower every frame (the state machine's job in the game).
class Drive : public Component {
public:
    void OnTick() override { GetComponent<PlayerPathFollower>()->FollowPath(); }
};

/// A road along +Z with the start volume at z 6 and the end volume at z 14 before an establishment
/// paying 100; the vehicle (score 250) starts at z 0.
class FinishLineTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
        gm = world->CreateObject("Managers")->AddComponent<GameManager>();
        // The handler reads establishment and follower when it runs, not when it is subscribed, so
        // both may be set later. It needs a follower, so a completion may only come after
        // MakeVehicle.
        completed = gm->OnLevelComplete.Subscribe([this](GameManager*, const EventArgs&) {
            completions.push_back(
                {prefs->GetInt("TotalScore"), establishment->closes, follower->CurrentSpeed()});
        });
        path = world->CreateObject("Road")->AddComponent<SplinePath>();
        path->SetPoints({{0, 0, 0}, {0, 0, 50}});
        fee.fee = 100;
        GameObject* hospital = world->CreateObject("Hospital");
        establishment = hospital->AddComponent<StubEstablishment>();
        establishment->data = &fee;
        confetti = world->CreateObject("Confetti");
        // The template is itself an object in the scene, so it is parked far below the road.
        confetti->GetTransform().SetPosition({0, -50, 0});
        confetti->AddComponent<Confetti>();

        GameObject* startVolume = MakeVolume("Start", 6);
        // Inactive until the establishment is assigned, so the trigger component never becomes
        // active without one. The end volume is put together in the same way.
        startVolume->SetActive(false);
        startVolume->AddComponent<FinishLineStartTrigger>()->_establishmentObject = hospital;
        startVolume->SetActive(true);
        endVolume = MakeVolume("End", 14);
        endVolume->SetActive(false);
        end = endVolume->AddComponent<FinishLineEndTrigger>();
        end->_establishmentObject = hospital;
        end->_confettiPrefab = confetti;
        endVolume->SetActive(true);
    }
    GameObject* MakeVolume(const char* name, float z) {
        GameObject* volume = world->CreateObject(name);
        volume->GetTransform().SetPosition({0, 1, z});
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        // One unit deep, so a volume reaches half a unit to either side of its z: the end volume
        // at 14 begins at 13.5.
        box->SetSize({4, 2, 1});
        return volume;
    }
    /// The vehicle: follower and score on the root, its collider on a child.
    void MakeVehicle(int total) {
        // Stored before PlayerScore is added, so that the component finds this total when it comes
        // up.
        prefs->SetInt("TotalScore", total);
        GameObject* car = world->CreateObject("Car");
        car->SetActive(false);
        // Kinematic, so the follower alone moves the vehicle, and gravity and contacts do not push
        // it about.
        car->AddComponent<Rigidbody>()->SetKinematic(true);
        follower = car->AddComponent<PlayerPathFollower>();
        follower->_path = path;
        car->AddComponent<Drive>();
        score = car->AddComponent<PlayerScore>();
        GameObject* body = world->CreateObject("Body");
        body->GetTransform().SetParent(&car->GetTransform(), false);
        body->AddComponent<BoxCollider>()->SetSize({1.5f, 1, 3});
        car->SetActive(true);
        // One frame for the new components to start up before the level and the following begin.
        Step();
        gm->LevelStart(); // each vehicle is an attempt of its own, which completes once
        follower->EnableFollowing();
    }
    /// Drives until the vehicle's front passes `z` or it stops.
    void DriveTo(float z) {
        // Ends when the root's position reaches z, when following stops, or after 900 frames, so a
        // vehicle that never arrives cannot hang the test.
        for (int i = 0; i < 900 && follower->GetTransform().Position().z < z && follower->CanFollow(); ++i) {
            Step();
        }
    }
    /// Positions of the confetti copies (the template excluded).
    std::vector<glm::vec3> ConfettiCopies() const {
        std::vector<glm::vec3> out;
        world->ForEachObject([&](GameObject& o) {
            if (&o != confetti && o.GetComponent<Confetti>()) {
                out.push_back(o.GetTransform().Position());
            }
        });
        return out;
    }

    // What was true at the moment the level completed, as opposed to after the frame. A fee paid
    // later, for example, would show as 250 in storedTotal.
    struct Completion {
        int storedTotal, closes;
        float speed;
    };
    GameManager* gm = nullptr;
    SplinePath* path = nullptr;
    // A plain member whose address is handed to the establishment, so it has to stay in place
    // while the test runs.
    EstablishmentSO fee;
    StubEstablishment* establishment = nullptr;
    GameObject* confetti = nullptr;
    GameObject* endVolume = nullptr;
    FinishLineEndTrigger* end = nullptr;
    PlayerPathFollower* follower = nullptr;
    PlayerScore* score = nullptr;
    std::vector<Completion> completions;
    // Kept as a member so that the subscription is held for the whole test.
    Subscription completed;
};

TEST_F(FinishLineTest, StartVolumeOpensTheEstablishmentOnceAndNothingElse) {
    MakeVehicle(250);
    // 10 lies between the volumes. The body is 3 long, so its front is then at about 11.5, past
    // the start volume and still short of the end volume at 13.5.
    DriveTo(10);
    EXPECT_EQ(establishment->opens, 1);
    EXPECT_EQ(establishment->closes, 0);
    EXPECT_TRUE(follower->CanFollow());
    EXPECT_EQ(score->GetScore(), 250);
    EXPECT_TRUE(completions.empty());
}

TEST_F(FinishLineTest, EndVolumeStopsClosesFiresConfettiPaysAndCompletesInThatOrder) {
    struct Case {
        std::vector<glm::vec3> points;
    };
    // The second case has no spawn points: no confetti appears, yet stopping, closing, paying and
    // completing must go on as before.
    for (const Case& c : {Case{{{-2, 3, 15}, {2, 3, 15}}}, Case{{}}}) {
        SCOPED_TRACE(testing::Message() << c.points.size() << " spawn points");
        // Emptied first, as it still holds pointers to the spawn points of the round before, which
        // have been destroyed.
        end->_confettiSpawnPointArray.clear();
        for (const glm::vec3& p : c.points) {
            GameObject* point = world->CreateObject("Spawn");
            point->GetTransform().SetPosition(p);
            end->_confettiSpawnPointArray.push_back(&point->GetTransform());
        }
        completions.clear();
        establishment->closes = 0;
        MakeVehicle(250);
        DriveTo(20);
        EXPECT_FALSE(follower->CanFollow());
        EXPECT_EQ(follower->CurrentSpeed(), 0.0f);
        // The front meets the volume at 13.5 when the centre is at about 12. A vehicle that drove
        // on would have got as far as 20.
        EXPECT_LT(follower->GetTransform().Position().z, 14.0f) << "stopped at the volume";
        EXPECT_EQ(score->GetScore(), 350);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].storedTotal, 350) << "the fee is stored before the level completes";
        EXPECT_EQ(completions[0].closes, 1);
        EXPECT_EQ(completions[0].speed, 0.0f);
        // Compares number, places and order in one go: one copy at each spawn point, and none for
        // an empty list.
        EXPECT_EQ(ConfettiCopies(), c.points);
        // Next round: a new vehicle and no copies left over.
        Destroy(&follower->GetGameObject());
        world->ForEachObject([&](GameObject& o) {
            if (&o != confetti && (o.GetComponent<Confetti>() || o.Name() == "Spawn")) {
                Destroy(&o);
            }
        });
        Step();
    }
}

TEST_F(FinishLineTest, OtherCollidersInEitherVolumeAreIgnored) {
    GameObject* rock = world->CreateObject("Rock");
    rock->AddComponent<Rigidbody>()->SetKinematic(true);
    rock->AddComponent<BoxCollider>();
    rock->AddComponent<PlayerScore>(); // scores, but is not the vehicle
    auto* probe = rock->AddComponent<TriggerProbe>();
    // Set down in the middle of each volume in turn. Going from one to the other leaves the first,
    // so two separate entries are expected.
    for (float z : {6.0f, 14.0f}) {
        rock->GetTransform().SetPosition({0, 1, z});
        Step(5);
    }
    // Guards the checks below: all of them expect nothing to have happened, and they would pass
    // just as well if the rock had never touched a volume.
    ASSERT_EQ(probe->entries, 2) << "the rock went through both volumes";
    EXPECT_EQ(establishment->opens, 0);
    EXPECT_EQ(establishment->closes, 0);
    EXPECT_TRUE(ConfettiCopies().empty());
    EXPECT_EQ(prefs->GetInt("TotalScore"), 0);
    EXPECT_TRUE(completions.empty());
}

TEST_F(FinishLineTest, FreshInstallCollectsTenOnTheRoadAndStoresOneHundredTenAtTheFinish) {
    CollectableSO coin;
    coin.value = 10;
    GameObject* pickup = world->CreateObject("Coin");
    // At z 3 the coin comes before the start volume, so its 10 is collected before the fee of 100
    // is paid.
    pickup->GetTransform().SetPosition({0, 1, 3});
    pickup->AddComponent<BoxCollider>()->SetTrigger(true);
    pickup->AddComponent<Collectable>()->_collectableSO = &coin;
    MakeVehicle(0);
    // MakeVehicle has just stored a 0. Removing the key leaves no total at all, as on a device
    // where the game has never run.
    prefs->DeleteKey("TotalScore");
    DriveTo(20);
    StepSeconds(1.5);
    // 0 + 10 + 100 = 110. The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs->GetInt("TotalScore", -1), 110);
    ASSERT_EQ(completions.size(), 1u);
}

TEST_F(FinishLineTest, HospitalFiresTheDoorTriggersOfItsAnimator) {
    AnimatorController doors;
    // Closed (default) -> Opened on "Open", back on "Close".
    std::vector<AnimatorParameter> parameters(2);
    std::vector<AnimatorState> states(2);
    std::vector<AnimatorTransition> transitions(2);
    // Fills entry i of all three lists: one trigger, the state it leads away from, and the
    // transition it sets off. Two calls thus give a closed loop, Closed to Opened and back, with
    // Closed as the first state.
    auto door = [&](int i, const char* trigger, const char* from, const char* to) {
        parameters[i].name = trigger;
        parameters[i].type = AnimatorParameterType::Trigger;
        states[i].name = from;
        transitions[i].from = from;
        transitions[i].to = to;
        transitions[i].conditions.resize(1);
        transitions[i].conditions[0].parameter = trigger;
    };
    door(0, "Open", "Closed", "Opened");
    door(1, "Close", "Opened", "Closed");
    doors.SetParameters(parameters);
    doors.SetStates(states);
    doors.SetTransitions(transitions);
    std::string error;
    ASSERT_TRUE(doors.Check(error)) << error;
    GameObject* object = world->CreateObject("RealHospital");
    auto* animator = object->AddComponent<Animator>();
    animator->SetController(&doors);
    auto* hospital = object->AddComponent<Hospital>();
    hospital->_animator = animator;
    hospital->_establishmentSO = &fee;
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    // Goes through the interface, as the finish line volumes know an establishment only by that
    // type.
    IEstablishment& e = *hospital;
    EXPECT_EQ(e.GetEstablishmentSO()->fee, 100);
    e.Open();
    // A trigger takes effect when the animator is next updated, so each call is followed by a
    // frame before the state is read.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Opened");
    e.Close();
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    EXPECT_FALSE(logs.Contains("Animator on")) << "both parameter ids resolve";
}

} // namespace
