/*
 * Runs rocks through stepped physics and checks three rules: a grounded rock with no road beneath
 * it is removed after two seconds, a carried rock is left alone until it is grounded again, and a
 * rock spends its one hit on the first destroyable it touches. The fixture builds roads, rocks and
 * targets in a live world. Hits are seen from two sides: Wreckable records what struck it, while a
 * subscription to the static RockCollision event counts hits across the rocks of a test. Time
 * moves through Step and StepSeconds, so the checks depend on how much was run before them.
 */
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/machines/rock/RockCollision.h"
#include "game/machines/rock/RockRaycast.h"
#include "game/machines/rock/RockStateManager.h"
#include "game/player/IDestroyable.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// Something a hazard can wreck, remembering how.
class Wreckable : public Component, public IDestroyable {
public:
    // A null hazard marks a hit that came through Destroy, so a test can tell whether the caller
    // passed itself along.
    struct Hit {
        float force;
        const GameObject* hazard;
    };
    std::vector<Hit> hits;
    void Destroy(float force) override { hits.push_back({force, nullptr}); }
    void DestroyBy(float force, const GameObject& hazard) override { hits.push_back({force, &hazard}); }
};

/// A rock built like the shipped ones, above a road box on the "Path" layer.
class RockTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        // Layer 8 is also what MakeRoad assigns and what MakeRock puts in its mask as 1u << 8, so
        // the three must change together.
        Layers::SetName(8, "Path");
        world->CreateScene("Level");
        hitSubscription =
            RockCollision::OnHit.Subscribe([this](RockCollision*, const EventArgs&) { ++hits; });
    }
    void TearDown() override {
        // Layer names are static state that outlives the fixture, so the name is cleared for the
        // tests that follow.
        Layers::SetName(8, "");
        GameTestWorld::TearDown();
    }
    void MakeRoad(const glm::vec3& at, const glm::vec3& size) {
        GameObject* road = world->CreateObject("Road");
        road->SetLayer(8);
        road->GetTransform().SetPosition(at);
        road->AddComponent<BoxCollider>()->SetSize(size);
    }
    // The rock stays inactive until its components are added and its raycast is wired. Each call
    // overwrites state, raycast and collision, so after two calls they belong to the second rock.
    GameObject* MakeRock(const glm::vec3& at, bool gravity = true) {
        GameObject* rock = world->CreateObject("Rock");
        rock->SetActive(false);
        rock->GetTransform().SetPosition(at);
        rock->AddComponent<Rigidbody>()->SetUseGravity(gravity);
        rock->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        state = rock->AddComponent<RockStateManager>();
        raycast = rock->AddComponent<RockRaycast>();
        raycast->_raycastPoint = &rock->GetTransform();
        raycast->_pathLayer.value = 1u << 8;
        collision = rock->AddComponent<RockCollision>();
        rock->SetActive(true);
        return rock;
    }
    /// A static target with a destroyable root; its collider sits on a child.
    Wreckable* MakeTarget(const char* name, const glm::vec3& at) {
        GameObject* root = world->CreateObject(name);
        root->GetTransform().SetPosition(at);
        auto* wreckable = root->AddComponent<Wreckable>();
        GameObject* part = world->CreateObject("Part");
        part->GetTransform().SetParent(&root->GetTransform(), false);
        part->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        return wreckable;
    }

    RockStateManager* state = nullptr;
    RockRaycast* raycast = nullptr;
    RockCollision* collision = nullptr;
    int hits = 0;
    Subscription hitSubscription;
};

TEST_F(RockTest, ARockOnTheRoadStaysAndOneOffTheRoadIsRemovedOnceTwoSecondsLater) {
    MakeRoad({0, -0.5f, 0}, {4, 1, 4});
    Ref<GameObject> onRoad = MakeRock({0, 0.5f, 0});
    Ref<GameObject> offRoad = MakeRock({20, 0.5f, 0}, false); // floats where there is no road
    Step();
    EXPECT_TRUE(raycast->IsPathInvalid()) << "found off the road on its first grounded tick";
    StepSeconds(1.9);
    EXPECT_TRUE(offRoad) << "still there before the two seconds are up";
    StepSeconds(0.2);
    EXPECT_FALSE(offRoad) << "removed";
    StepSeconds(5);
    // The fixture pointers belonged to the rock made last, which is gone by now, so the survivor's
    // components are fetched from the object itself.
    ASSERT_TRUE(onRoad);
    EXPECT_FALSE(onRoad->GetComponent<RockRaycast>()->IsPathInvalid());
    EXPECT_EQ(onRoad->GetComponent<RockStateManager>()->CurrentState(),
              &onRoad->GetComponent<RockStateManager>()->GroundedState);
}

TEST_F(RockTest, ACarriedRockIsNotCheckedUntilItIsGroundedAfterItsDrop) {
    MakeRoad({0, -0.5f, 0}, {4, 1, 4});
    Ref<GameObject> rock = MakeRock({0, 0.5f, 0});
    Step();
    state->Pick(3.0f);
    EXPECT_EQ(state->CurrentState(), &state->ElevatedState) << "at once, whatever the duration";
    // Being kinematic keeps the rock at y 4 for the three seconds instead of letting it fall.
    rock->GetComponent<Rigidbody>()->SetKinematic(true);
    rock->GetTransform().SetPosition({20, 4, 0}); // carried away from the road
    StepSeconds(3);
    ASSERT_TRUE(rock);
    EXPECT_FALSE(raycast->IsPathInvalid());
    state->Drop(0.0f);
    EXPECT_EQ(state->CurrentState(), &state->ElevatedState) << "not within the call";
    Step();
    EXPECT_EQ(state->CurrentState(), &state->GroundedState) << "on the next frame";
    Step();
    EXPECT_TRUE(raycast->IsPathInvalid()) << "checked from its first grounded tick";
    StepSeconds(2.1);
    EXPECT_FALSE(rock);
}

TEST_F(RockTest, TheFirstDestroyableItTouchesIsHitOnceAndEarlierContactsDoNotUseTheHitUp) {
    MakeRoad({0, -0.5f, 0}, {4, 1, 4}); // touched first: nothing destroyable there
    Wreckable* first = MakeTarget("Car", {0, 0.5f, 6});
    Wreckable* second = MakeTarget("OtherCar", {0, 0.5f, 9});
    // The rock's underside starts at y 0.1 and the road's top is at 0, so it lands on the road
    // well before it meets a target.
    GameObject* rock = MakeRock({0, 0.6f, 0});
    StepSeconds(0.5);
    EXPECT_EQ(hits, 0) << "resting on the road";
    rock->GetComponent<Rigidbody>()->SetVelocity({0, 0, 12});
    StepSeconds(1.5);
    ASSERT_EQ(first->hits.size(), 1u);
    EXPECT_FLOAT_EQ(first->hits[0].force, 5.0f);
    EXPECT_EQ(first->hits[0].hazard, rock) << "the failure can name the rock";
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(collision->HasCollided());
    // Pushed on into the second target: the hit is spent.
    rock->GetTransform().SetPosition({0, 0.5f, 7.6f});
    // At z 7.6 the unit cube spans 7.1 to 8.1: clear of the first target, which ends at 7, and
    // already 0.1 into the second, which begins at 8.
    rock->GetComponent<Rigidbody>()->SetVelocity({0, 0, 12});
    StepSeconds(1.0);
    EXPECT_TRUE(second->hits.empty());
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(hits, 1);
}

TEST_F(RockTest, AfterItsHitTheRockThrowsItselfOnlyWhenAskedTo) {
    // Two lanes side by side: the rock on the right throws itself after its hit.
    GameObject* rocks[2] = {};
    for (int lane = 0; lane < 2; ++lane) {
        float x = lane * 10.0f;
        MakeRoad({x, -0.5f, 0}, {4, 1, 12});
        MakeTarget("Car", {x, 0.5f, 4});
        rocks[lane] = MakeRock({x, 0.6f, 0});
        // MakeRock has just pointed collision at this lane's rock, so the flag is set per rock.
        collision->_applySelfForce = lane == 1;
    }
    StepSeconds(0.5);
    for (GameObject* rock : rocks) {
        rock->GetComponent<Rigidbody>()->SetVelocity({0, 0, 8});
    }
    // The shared counter reaches 2 when both rocks have hit. The limit of 120 steps turns a miss
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 120 && hits < 2; ++i) {
        Step();
    }
    ASSERT_EQ(hits, 2);
    Step(2);
    EXPECT_NEAR(rocks[0]->GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.5f) << "no throw";
    EXPECT_GT(rocks[1]->GetComponent<Rigidbody>()->Velocity().y, 1.0f)
        << "an impulse of 5 up on a body of mass 1";
}

} // namespace
