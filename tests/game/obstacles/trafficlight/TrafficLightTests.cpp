#include "engine/content/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/obstacles/trafficlight/TrafficCarMovement.h"
#include "game/obstacles/trafficlight/TrafficCarSpawner.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"
#include "game/player/IDestroyable.h"
#include "support/GameTestWorld.h"

#include <algorithm>
#include <vector>

using namespace engine;
using namespace game;

namespace {

/// Something a hazard can wreck: counts the calls and keeps what they said.
class Wreckable : public Component, public IDestroyable {
public:
    int destroys = 0;
    float force = -1.0f;
    std::string hazard;
    void Destroy(float forceValue) override {
        ++destroys;
        force = forceValue;
    }
    void DestroyBy(float forceValue, const GameObject& by) override {
        Destroy(forceValue);
        hazard = by.Name();
    }
};

/// The shipped crossing: the traffic lane runs along +X through the origin, the stop volume at
/// x = -4.6, the spawner at x = -28 and the end of the lane at x = 28.
class TrafficLightTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadProjectSettings());
        world->CreateScene("Level");
        Random::Seed(7);
        hits = TrafficCarCollision::OnHit.Subscribe(
            [this](TrafficCarCollision*, const EventArgs&) { ++hitEvents; });
    }
    void TearDown() override {
        GameTestWorld::TearDown();
        Layers::Reset();
    }
    TrafficLightStateManager* MakeCrossing(const char* initial, glm::vec3 at = {0, 0, 0}) {
        std::string error;
        GameObject* prefab = world->Assets().LoadPrefab("prefabs/obstacles/TrafficCrossing", error);
        EXPECT_TRUE(prefab) << error;
        GameObject* crossing = world->Instantiate(*prefab, at, glm::quat(1, 0, 0, 0));
        auto* light = crossing->GetComponent<TrafficLightStateManager>();
        light->_initialState = std::string(initial) == "Red"
                                   ? TrafficLightStateManager::TrafficLightState::Red
                                   : TrafficLightStateManager::TrafficLightState::Green;
        spawner = crossing->GetComponentInChildren<TrafficCarSpawner>();
        return light;
    }
    std::vector<TrafficCarMovement*> CarsOnTheRoad() {
        std::vector<TrafficCarMovement*> cars;
        world->ForEachObject([&](GameObject& o) {
            if (auto* car = o.GetComponent<TrafficCarMovement>(); car && car->IsOnTheRoad()) {
                cars.push_back(car);
            }
        });
        return cars;
    }
    static glm::vec4 SlotColor(TrafficLightStateManager& light, const char* property) {
        return light.TrafficLightRenderer()->ResolveColor(light.TrafficLightIndex(),
                                                          Material::PropertyToId(property));
    }
    void Press() { UIPushButton::OnPushButtonPressed.Raise(nullptr); }

    TrafficCarSpawner* spawner = nullptr;
    int hitEvents = 0;
    Subscription hits;
};

TEST_F(TrafficLightTest, EachStateShowsItsLampAndSwitchesTheStopVolumeAndBothButtonsToggleEveryLight) {
    TrafficLightStateManager* first = MakeCrossing("Green");
    TrafficLightStateManager* second = MakeCrossing("Red", {0, 0, 40});
    Step();
    struct Expect {
        TrafficLightStateManager* light;
        bool red;
    };
    auto check = [&](std::initializer_list<Expect> expected, const char* when) {
        SCOPED_TRACE(when);
        for (const Expect& e : expected) {
            EXPECT_EQ(e.light->IsRed(), e.red);
            EXPECT_EQ(SlotColor(*e.light, "_BaseColor"),
                      e.red ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
            EXPECT_EQ(SlotColor(*e.light, "_EmissionColor"),
                      e.red ? e.light->RedStateEmission() : e.light->GreenStateEmission());
            EXPECT_EQ(e.light->TrafficLightTrigger()->Enabled(), e.red) << "the stop volume is on while red";
            EXPECT_TRUE(e.light->TrafficLightRenderer()->HasPropertyBlock(e.light->TrafficLightIndex()))
                << "through the slot's property block";
            EXPECT_FALSE(e.light->TrafficLightRenderer()->HasInstanceMaterials())
                << "the material is not copied";
        }
    };
    check({{first, false}, {second, true}}, "initial states");
    Press();
    check({{first, true}, {second, false}}, "after the 3D button");
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    check({{first, false}, {second, true}}, "after the 2D button");
}

TEST_F(TrafficLightTest, CarsComeEverySpawnDelayAndARedLightFreezesTheCountdown) {
    MakeCrossing("Green");
    spawner->_spawnDelay = 1.0f;
    Step(2); // the light enters green on its first frame, the spawner sends at its first tick
    EXPECT_EQ(CarsOnTheRoad().size(), 1u) << "a car at the first tick";
    StepSeconds(1.0);
    EXPECT_EQ(CarsOnTheRoad().size(), 1u) << "the countdown is tested before it is decreased";
    Step(2);
    EXPECT_EQ(CarsOnTheRoad().size(), 2u) << "the next car a delay and one or two frames later";
    // Red with 0.2 s left on the countdown: the next car comes 0.2 s after green, not a full delay.
    while (spawner->CurrentSpawnDelay() > 0.2f) {
        Step();
    }
    Press();
    StepSeconds(3.0);
    EXPECT_EQ(CarsOnTheRoad().size(), 2u) << "no car while red";
    Press();
    StepSeconds(0.15);
    EXPECT_EQ(CarsOnTheRoad().size(), 2u);
    StepSeconds(0.1);
    EXPECT_EQ(CarsOnTheRoad().size(), 3u);
}

TEST_F(TrafficLightTest, CarsStopAtTheRedLightAndBehindEachOtherAndDriveOnWhenGreen) {
    TrafficLightStateManager* light = MakeCrossing("Green");
    spawner->_spawnDelay = 0.8f;
    Step();
    StepSeconds(2.0);
    Press();
    StepSeconds(8.0); // cars already past the stop volume have reached the end of the lane
    std::vector<TrafficCarMovement*> waiting = CarsOnTheRoad();
    ASSERT_GE(waiting.size(), 1u);
    const float stopX = light->TrafficLightTrigger()->GetTransform().Position().x;
    std::vector<float> xs;
    for (TrafficCarMovement* car : waiting) {
        EXPECT_LT(car->GetTransform().Position().x, stopX) << "waiting before the stop volume";
        EXPECT_FALSE(car->CanMove());
        xs.push_back(car->GetTransform().Position().x);
    }
    StepSeconds(1.0);
    for (size_t i = 0; i < waiting.size(); ++i) {
        EXPECT_FLOAT_EQ(waiting[i]->GetTransform().Position().x, xs[i]) << "still standing";
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GT(xs[i] - xs[i - 1], 3.0f) << "queued behind each other, not inside each other";
    }
    Press();
    StepSeconds(0.5);
    for (TrafficCarMovement* car : waiting) {
        EXPECT_TRUE(car->CanMove()) << "the stop volume is gone";
    }
}

TEST_F(TrafficLightTest, CarsLeaveAtTheEndOfTheLaneOrTheirLifeTimeAndAreSentAgain) {
    MakeCrossing("Green");
    Step();
    // Ten minutes of traffic: cars that reach the end of the lane come back and are sent again, so
    // the spawner makes no more cars than are ever on the road at once (a car is made before the
    // one leaving in the same frame is back).
    int mostOnTheRoad = 0;
    for (int frame = 0; frame < 36000; ++frame) {
        Step();
        mostOnTheRoad = std::max(mostOnTheRoad, spawner->CarsMade() - spawner->IdleCars());
    }
    EXPECT_LE(mostOnTheRoad, 9) << "the lane holds about eight cars at once";
    EXPECT_LE(spawner->CarsMade(), mostOnTheRoad + 1) << "one car more than were ever on the road";
    EXPECT_EQ(static_cast<int>(CarsOnTheRoad().size()), spawner->CarsMade() - spawner->IdleCars());

    // A car that never meets the end of its lane (driving off the other way) leaves after its life.
    TrafficCarMovement* car = CarsOnTheRoad().front();
    car->GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    car->GetTransform().SetPosition({-40, 0, 0});
    ASSERT_TRUE(car->IsOnTheRoad());
    StepSeconds(car->LifeLeft() + 0.1);
    EXPECT_FALSE(car->IsOnTheRoad());
    EXPECT_LT(car->GetTransform().Position().y, -100.0f) << "parked out of the way";
}

TEST_F(TrafficLightTest, ANoDelaySpawnerWaitsForAClearSpawnPointAndItsPoolStaysBounded) {
    // No delay and a lane held at red further on: cars queue back to the spawner and the spawner
    // waits for room instead of stacking cars on its spawn point every frame.
    MakeCrossing("Green");
    spawner->_spawnDelay = 0.0f;
    Step();
    StepSeconds(1.0);
    Press();
    StepSeconds(20.0);
    std::vector<TrafficCarMovement*> cars = CarsOnTheRoad();
    std::vector<float> xs;
    for (TrafficCarMovement* car : cars) {
        xs.push_back(car->GetTransform().Position().x);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GT(xs[i] - xs[i - 1], 3.0f) << "no two cars on one spot";
    }
    EXPECT_LE(spawner->CarsMade(), 12) << "the queue, not one car a frame";
    // A lane whose cars never leave (sent away from the end, with lives of an hour): the pool stops
    // at its bound instead of growing for as long as the level runs.
    for (auto& ref : spawner->_trafficCars) {
        ref.Get()->GetComponent<TrafficCarMovement>()->_lifeTime = 3600.0f;
    }
    spawner->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    Press();
    StepSeconds(60.0);
    EXPECT_EQ(spawner->CarsMade(), TrafficCarSpawner::MAX_CARS);
    EXPECT_TRUE(logs.Contains("makes no more until one leaves", LogLevel::Warning));
}

TEST_F(TrafficLightTest, ACarWrecksTheFirstDestroyableThingItHitsOnceAndIsThrown) {
    MakeCrossing("Green");
    // A wall that cannot be destroyed, then the vehicle behind it on the lane: a dynamic body
    // whose collider is on a child, so the car has to look up the root.
    GameObject* wall = world->CreateObject("Wall");
    wall->GetTransform().SetPosition({-12, 1, 0});
    auto* wallBox = wall->AddComponent<BoxCollider>();
    wallBox->SetSize({0.5f, 2, 4});
    GameObject* vehicle = world->CreateObject("Vehicle");
    vehicle->GetTransform().SetPosition({0, 0, 0});
    auto* body = vehicle->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* wreckable = vehicle->AddComponent<Wreckable>();
    GameObject* shell = world->CreateObject("Shell");
    shell->GetTransform().SetParent(&vehicle->GetTransform(), false);
    shell->GetTransform().SetLocalPosition({0, 0.8f, 0});
    shell->AddComponent<BoxCollider>()->SetSize({1.8f, 1.6f, 3.6f});
    spawner->_spawnDelay = 100.0f; // one car
    Step();
    StepSeconds(3.0);
    std::vector<TrafficCarMovement*> cars = CarsOnTheRoad();
    ASSERT_EQ(cars.size(), 1u);
    auto* collision = cars[0]->GetComponent<TrafficCarCollision>();
    EXPECT_FALSE(collision->HasCollided()) << "the wall does not use up the hit";
    EXPECT_EQ(wreckable->destroys, 0);
    Destroy(wall);
    StepSeconds(3.0);
    EXPECT_EQ(wreckable->destroys, 1);
    EXPECT_FLOAT_EQ(wreckable->force, collision->_otherForceValue);
    EXPECT_EQ(wreckable->hazard, cars[0]->Name()) << "the fail reason can name the car";
    EXPECT_EQ(hitEvents, 1);
    EXPECT_TRUE(collision->HasCollided());
    auto* carBody = cars[0]->GetComponent<Rigidbody>();
    EXPECT_FALSE(carBody->IsKinematic()) << "thrown as a body";
    // Pushed against the vehicle again and again: still one hit.
    StepSeconds(2.0);
    EXPECT_EQ(wreckable->destroys, 1);
    EXPECT_EQ(hitEvents, 1);
}

} // namespace
