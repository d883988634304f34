/*
 * Drives the physics world through small scenes and checks what game code can observe: trigger and
 * collision callbacks, ray and overlap queries, layer filtering, refused shapes and body settings.
 * A typical test places objects, moves them through their transforms or lets them fall, steps the
 * simulation, then compares the recorder's list of calls or a query's result. Callbacks for
 * movement arrive during a step, while disabling or deactivating a collider reports its exits
 * immediately. Queries need no step, because they pick up transforms changed by code beforehand.
 */
#include "engine/physics/PhysicsWorld.h"

#include "PhysicsTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using physics_testing::CallbackRecorder;

namespace {

// Adds nothing to the shared fixture, which supplies the world, the physics object, the captured
// logs and the helpers that build and step a scene. Recorder entries read as an event and the
// other object's name, such as "Enter:Car", so comparing the whole list also catches repeated or
// misordered callbacks.
class PhysicsWorldTest : public physics_testing::PhysicsTest {};

using Calls = std::vector<std::string>;

// ---- triggers ----

TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodeEntersAndLeavesStaticTriggerOnce) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    Box(gate, {2, 2, 2}, true);
    auto* gateLog = gate->AddComponent<CallbackRecorder>();
    GameObject* car = Object("Car", {-6, 0, 0});
    Body(car, true);
    Box(car, {1, 1, 1});
    auto* carLog = car->AddComponent<CallbackRecorder>();

    // The car travels 60 * 0.2 = 12 units, from x = -6 to 6. The half sizes add up to 1 + 0.5, so
    // it overlaps the gate while x is roughly between -1.5 and 1.5, about 15 steps. A single Enter
    // in the log shows that staying inside is not reported again.
    for (int i = 0; i < 60; ++i) {
        car->GetTransform().Translate({0.2f, 0, 0}, Space::World);
        Step();
    }
    EXPECT_EQ(gateLog->calls, (Calls{"Enter:Car", "Exit:Car"}));
    EXPECT_EQ(carLog->calls, (Calls{"Enter:Gate", "Exit:Gate"}));
}

TEST_F(PhysicsWorldTest, LeavingATriggerByDisableDeactivateOrDestroyGivesTheExit) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject };
    // Each way of leaving gets its own zone and crate, already overlapping when created, so one
    // step is enough for the Enter. The recorder sits on the zone, which outlives the crate in all
    // three cases and can still be read after the crate is gone.
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject}) {
        SCOPED_TRACE(int(how));
        GameObject* zone = Object("Zone", {0, 0, 0});
        Box(zone, {4, 4, 4}, true);
        auto* zoneLog = zone->AddComponent<CallbackRecorder>();
        GameObject* crate = Object("Crate", {0, 0, 0});
        Body(crate, true);
        BoxCollider* crateBox = Box(crate, {1, 1, 1});
        Step();
        ASSERT_EQ(zoneLog->calls, (Calls{"Enter:Crate"}));

        if (how == Leave::DisableCollider) {
            crateBox->SetEnabled(false);
            // Delivered at once, from the collider's OnDisable.
            EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Crate", "Exit:Crate"}));
        } else if (how == Leave::DeactivateObject) {
            // As with a disabled collider, the exit must be there before any further step.
            crate->SetActive(false);
            EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Crate", "Exit:Crate"}));
        } else {
            world->Destroy(crate);
            Step(); // destruction happens at the end of the frame
            EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Crate", "Exit:Crate"}));
        }
        Step(3);
        EXPECT_EQ(zoneLog->calls.size(), 2u) << "no second exit or re-enter";
        world->DestroyImmediate(zone);
        // In the destroy case the crate is already gone and its pointer dangles, so it must not be
        // destroyed a second time.
        if (how != Leave::DestroyObject) {
            world->DestroyImmediate(crate);
        }
    }
}

TEST_F(PhysicsWorldTest, TriggerEnabledAroundRestingBodyEntersOnNextStep) {
    Road();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Body(crate);
    Box(crate, {1, 1, 1});
    auto* crateLog = crate->AddComponent<CallbackRecorder>();
    StepSeconds(3);          // the crate falls asleep on the road
    crateLog->calls.clear(); // its landing
    GameObject* zone = Object("Zone", {0, 0.5f, 0});
    BoxCollider* trigger = Box(zone, {3, 3, 3}, true);
    // Switched off before any step runs, so the crate hears nothing of the zone until it is
    // enabled again. The crate is asleep by then, which means the Enter has to come from the
    // trigger joining the world and not from the body moving.
    trigger->SetEnabled(false);
    Step();
    EXPECT_TRUE(crateLog->calls.empty());
    trigger->SetEnabled(true);
    Step();
    EXPECT_EQ(crateLog->calls, (Calls{"Enter:Zone"}));
}

TEST_F(PhysicsWorldTest, SleepingBodyStaysInsideUntilThrownOut) {
    Road();
    // The zone spans y from 0.25 to 1.25 and the resting crate from 0 to 1, so they overlap while
    // the road's top at 0 stays outside. Touching the road would add an "Enter:Road" to the log.
    GameObject* zone = Object("Zone", {0, 0.75f, 0});
    Box(zone, {2, 1, 2}, true); // clear of the road's top face
    auto* zoneLog = zone->AddComponent<CallbackRecorder>();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Rigidbody* rb = Body(crate);
    Box(crate, {1, 1, 1});
    StepSeconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    // Four seconds cover the crate falling asleep. Sleeping must not look like leaving, so there
    // is still one Enter and no Exit until the impulse throws the crate out.
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Crate"}));
    rb->AddForce({10, 4, 0}, ForceMode::Impulse);
    StepSeconds(1);
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Crate", "Exit:Crate"}));
}

// Neither object has a Rigidbody here. The zone reaches from y = -1 to 1 and so cuts through the
// road's top, and the pair must be reported although nothing in it can move by simulation.
TEST_F(PhysicsWorldTest, StaticTriggerAroundStaticColliderReportsIt) {
    Road();
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    auto* zoneLog = zone->AddComponent<CallbackRecorder>();
    Step();
    EXPECT_EQ(zoneLog->calls, (Calls{"Enter:Road"}));
}

TEST_F(PhysicsWorldTest, ChildColliderReportsToItsRigidbodysObjectToo) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {4, 4, 4}, true);
    GameObject* van = Object("Van", {-10, 0, 0});
    Body(van, true);
    auto* vanLog = van->AddComponent<CallbackRecorder>();
    // Positions given to Object are in world space even with a parent, so the shell starts exactly
    // where the van is. Moving the van to the origin then carries the shell into the zone.
    GameObject* shell = Object("Shell", {-10, 0, 0}, van);
    BoxCollider* shellBox = Box(shell, {1, 1, 1});
    auto* shellLog = shell->AddComponent<CallbackRecorder>();
    van->GetTransform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(vanLog->calls, (Calls{"Enter:Zone"}));
    EXPECT_EQ(shellLog->calls, (Calls{"Enter:Zone"}));
    // The one collider serves both recorders: its own object's and that of the object holding the
    // Rigidbody. Disabling it must therefore give each of them the exit, without a step.
    shellBox->SetEnabled(false);
    EXPECT_EQ(vanLog->calls, (Calls{"Enter:Zone", "Exit:Zone"}));
    EXPECT_EQ(shellLog->calls, (Calls{"Enter:Zone", "Exit:Zone"}));
}

// ---- rays ----

TEST_F(PhysicsWorldTest, RayReportsTaggedTriggerAndSkipsIgnoreRaycastLayer) {
    GameObject* glass = Object("Glass", {0, 0, 2});
    glass->SetLayer(Layers::IGNORE_RAYCAST);
    Box(glass, {2, 2, 0.2f});
    GameObject* stop = Object("StopVolume", {0, 0, 5});
    stop->SetTag("TrafficLight");
    // Centred at z = 5 with depth 2, the volume has its front face at z = 4. That gives the
    // expected distance of 4 from the origin and a normal pointing back along the ray.
    Box(stop, {2, 2, 2}, true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), stop);
    EXPECT_TRUE(hit.collider->GetGameObject().CompareTag("TrafficLight"));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // Asked for explicitly, the Ignore Raycast layer is hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask{~0u}, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), glass);
    // Triggers off, per query and globally.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers(), hit,
                                  QueryTriggers::Ignore));
    // The global switch sets what a query does when it names no trigger mode. An explicit Collide
    // still finds the volume with the switch off.
    physics->SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers(), hit,
                                 QueryTriggers::Collide));
    // Too short.
    physics->SetQueriesHitTriggers(true);
    // Triggers are on again, so the length alone explains this miss: the face is 4 away and the
    // ray ends at 3.9.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, hit));
}

TEST_F(PhysicsWorldTest, RayStartingInsideTriggerReportsItAtDistanceZero) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    Box(zone, {4, 4, 4}, true);
    GameObject* ball = Object("BallZone", {0, 0, 0});
    ball->AddComponent<SphereCollider>()->SetTrigger(true); // radius 0.5
    GameObject* wall = Object("Wall", {0, 0, 6});
    Box(wall, {4, 4, 1});

    RaycastHit hit;
    // The ray starts at z = 1, inside the zone, which reaches to z = 2, but outside the ball of
    // radius 0.5 and heading away from it. A start inside a trigger is reported with distance 0
    // and the ray's own origin as the point.
    ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), zone);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 1));

    // Without triggers the ray goes on to the wall; a solid collider it starts in is not reported.
    ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers(), hit,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(&hit.collider->GetGameObject(), wall);
    // The wall's front face is at 6 - 0.5 = 5.5, which is 4.5 from the start at z = 1. The next
    // ray begins at the wall's centre, and with nothing behind the wall it finds no hit.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 6}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers(), hit,
                                  QueryTriggers::Ignore));

    // All hits, nearest first: both triggers the ray starts in, the zone's far face is not a hit
    // (Bullet reports entries only), then the wall.
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers(), hits), 3);
    // Both triggers tie at distance 0, so their order between themselves is left unchecked; only
    // the wall's place after them is fixed.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].distance, 0.0f);
    EXPECT_EQ(&hits[2].collider->GetGameObject(), wall);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, QueriesSeeObjectsMovedByCodeBeforeAnyStep) {
    GameObject* crate = Object("Crate", {0, 0, 0});
    Body(crate, true);
    Box(crate, {1, 1, 1});
    GameObject* post = Object("Post", {10, 0, 0});
    Box(post, {1, 1, 1});
    Step();
    // No step follows these moves, so the queries below must bring the moved colliders up to date
    // themselves. Both kinds are covered: a kinematic body and a static collider without one. The
    // crate's front face is now at z = 4.5, which is 9.5 from the ray's start at -5.
    crate->GetTransform().SetPosition({0, 0, 5});
    post->GetTransform().SetPosition({0, 0, 8});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), crate);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    Collider* found[4];
    EXPECT_EQ(
        physics->OverlapBox({0, 0, 8}, {0.2f, 0.2f, 0.2f}, glm::quat(1, 0, 0, 0), found, 4, LayerMask{~0u}),
        1);
    EXPECT_EQ(&found[0]->GetGameObject(), post);
}

TEST_F(PhysicsWorldTest, RayHitsTheChildColliderOfACompoundBody) {
    GameObject* truck = Object("Truck", {0, 1, 0});
    Body(truck, true);
    GameObject* cab = Object("Cab", {0, 1, 2}, truck);
    Box(cab, {1, 1, 1});
    // The bed spans z from -2 to 0, between the ray's start and the cab's face at 1.5. Layers must
    // be tested for each child collider, since judging the body as a whole would either stop at
    // the bed or lose the cab as well.
    GameObject* bed = Object("Bed", {0, 1, -1}, truck);
    bed->SetLayer(Layers::IGNORE_RAYCAST);
    Box(bed, {1, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), cab) << "the bed's layer is skipped per child";
    // The hit names the cab's collider but the truck's Rigidbody, because the body belongs to the
    // parent.
    EXPECT_EQ(&hit.rigidbody->GetGameObject(), truck);
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 20, LayerMask{~0u}, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), bed);
}

// Casts the same ray along +z at a series of shapes centred about 5 units away. Each shape is
// built twice in the same place, once on its own and once as a child in a compound body, and both
// copies must give the same distance and normal.
TEST_F(PhysicsWorldTest, RayDistancesAndNormalsMatchEachShape) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> make;
        glm::vec3 euler;
        float distance; // < 0: a miss
        glm::vec3 normal;
    };
    // A cube of half size 1 turned by 30 degrees is met 1 / cos 30, about 1.155, before its
    // centre, so the expected distance is 5 - 1.155 = 3.845. The normal turns with it, to (-sin
    // 30, 0, -cos 30).
    const float c30 = std::cos(glm::radians(30.0f));
    std::vector<Case> cases = {
        {"Box",
         [&](GameObject* go) {
             Box(go, {2, 2, 2});
         },
         {0, 0, 0},
         4.0f,
         {0, 0, -1}},
        {"TurnedBox",
         [&](GameObject* go) {
             Box(go, {2, 2, 2});
         },
         {0, 30, 0},
         5.0f - 1.0f / c30,
         {-0.5f, 0, -c30}},
        {"Sphere",
         [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(1.5f); },
         {0, 0, 0},
         3.5f,
         {0, 0, -1}},
        {"OffCentreSphere",
         [](GameObject* go) {
             auto* sphere = go->AddComponent<SphereCollider>();
             // The centre moves to z = 4 and the default radius is 0.5, which puts the near
             // surface at 3.5.
             sphere->SetCenter({0, 0, -1});
         },
         {0, 0, 0},
         3.5f,
         {0, 0, -1}},
        {"Capsule", [](GameObject* go) { go->AddComponent<CapsuleCollider>(); }, {0, 0, 0}, 4.5f, {0, 0, -1}},
        {"LyingCapsule",
         [](GameObject* go) { go->AddComponent<CapsuleCollider>()->SetDirection(2); },
         {0, 0, 0},
         4.0f,
         {0, 0, -1}},
        {"BoxAbove",
         [&](GameObject* go) {
             // Raised to y = 0.3 with half height 0.25, the box has its underside at 0.05, just
             // above the ray at y = 0. A shape swollen by more than that gap would be hit.
             Box(go, {2, 0.5f, 2});
         },
         {0, 0, 0},
         -1.0f,
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go =
            Object(c.name, c.name == std::string("BoxAbove") ? glm::vec3(0, 0.3f, 5) : glm::vec3(0, 0, 5));
        go->GetTransform().SetEulerAngles(c.euler);
        c.make(go);
        // The same shape as a child of a kinematic body, where it may sit in a compound.
        GameObject* carrier = Object("Carrier", {0, 0, 0});
        carrier->AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* child = Object(std::string(c.name) + "Child", {0, 0, 5}, carrier);
        child->GetTransform().SetEulerAngles(c.euler);
        if (c.name == std::string("BoxAbove")) {
            child->GetTransform().SetPosition({0, 0.3f, 5});
        }
        c.make(child);
        Box(Object("Peg", {0, 0, 0}, carrier), {0.1f, 0.1f, 0.1f}); // makes the body a compound
        for (GameObject* target : {go, child}) {
            // Only the target's layer, so the other copy is not in the way.
            target->SetLayer(8);
            RaycastHit hit;
            bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask{1u << 8}, hit);
            // Back to layer 0 before the other copy is tested; otherwise both would match the mask
            // from then on and the wrong one could be reported.
            target->SetLayer(0);
            // A miss has a zero normal in its case, and normalizing that below would give NaN, so
            // the remaining checks are skipped.
            if (c.distance < 0) {
                EXPECT_FALSE(found);
                continue;
            }
            ASSERT_TRUE(found) << target->Name();
            EXPECT_EQ(&hit.collider->GetGameObject(), target);
            EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
            // Both vectors have unit length, so the dot product is the cosine of the angle between
            // them. A tolerance of 0.001 allows about 2.5 degrees.
            EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(c.normal)), 1.0f, 1e-3f);
        }
        world->DestroyImmediate(go);
        world->DestroyImmediate(carrier);
    }
}

// ---- overlap ----

TEST_F(PhysicsWorldTest, OverlapBoxFillsAtMostItsBuffer) {
    for (int i = 0; i < 10; ++i) {
        Box(Object("Cone" + std::to_string(i), {float(i), 0, 0}), {0.5f, 0.5f, 0.5f});
    }
    GameObject* far = Object("Far", {30, 0, 0});
    Box(far, {1, 1, 1});
    GameObject* zone = Object("Zone", {4, 0, 0});
    Box(zone, {1, 1, 1}, true);

    Collider* found[16] = {};
    const glm::quat identity(1, 0, 0, 0);
    int n = physics->OverlapBox({4.5f, 0, 0}, {6, 1, 1}, identity, found, 4, LayerMask{~0u});
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(found[i], nullptr);
        // With more matches than room, the four entries must still be different colliders, so one
        // object may not use up several places.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(found[i], found[j]);
        }
    }
    EXPECT_EQ(found[4], nullptr) << "nothing written past the capacity";
    EXPECT_EQ(physics->OverlapBox({4.5f, 0, 0}, {6, 1, 1}, identity, found, 16, LayerMask{~0u}), 11);
    EXPECT_EQ(physics->OverlapBox({4.5f, 0, 0}, {6, 1, 1}, identity, found, 16, LayerMask{~0u},
                                  QueryTriggers::Ignore),
              10);
    // The gap between two cones touches neither; a rotated box across it touches both.
    EXPECT_EQ(physics->OverlapBox({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, identity, found, 16, LayerMask{~0u}), 0);
    // Cones 0 and 1 leave a gap from x = 0.25 to 0.75. The first box covers 0.3 to 0.7 and fits
    // inside it. Turned by 90 degrees, this one lays its long half extent of 0.6 along x and
    // covers -0.1 to 1.1, reaching both.
    EXPECT_EQ(physics->OverlapBox({0.5f, 0, 0}, {0.2f, 0.2f, 0.6f}, Transform::EulerToQuat({0, 90, 0}), found,
                                  16, LayerMask{~0u}),
              2);
    EXPECT_EQ(physics->OverlapBox({4.5f, 0, 0}, {6, 1, 1}, identity, found, 16, LayerMask{1u << 3}), 0);
}

// ---- collisions ----

TEST_F(PhysicsWorldTest, CodeMovedKinematicCarHitsRestingBody) {
    Road();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Body(crate, false, 2.0f);
    Box(crate, {1, 1, 1});
    auto* crateLog = crate->AddComponent<CallbackRecorder>();
    // With its centre at 0.6 and a height of 1, the car's underside is at 0.1, clear of the road,
    // so the crate is the one thing it meets.
    GameObject* car = Object("Car", {-4, 0.6f, 0});
    Body(car, true);
    Box(car, {1.5f, 1, 1});
    auto* carLog = car->AddComponent<CallbackRecorder>();
    StepSeconds(3);
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    crateLog->calls.clear(); // the landing on the road

    // The car's front starts at x = -3.25 and the crate's near face is at -0.5, so contact comes
    // after about 28 steps. The car keeps pushing for the rest of the loop, yet each side must log
    // a single hit.
    for (int i = 0; i < 60; ++i) {
        car->GetTransform().Translate({0.1f, 0, 0}, Space::World); // 6 m/s
        Step();
    }
    EXPECT_EQ(crateLog->calls, (Calls{"Hit:Car"}));
    EXPECT_EQ(carLog->calls, (Calls{"Hit:Crate"}));
    const Collision& hit = crateLog->last;
    EXPECT_EQ(hit.gameObject, car);
    EXPECT_EQ(&hit.rigidbody->GetGameObject(), car);
    // Each side sees its own velocity minus the other's: 0 - 6 = -6 for the crate and 6 - 0 = 6
    // for the car. The values have to come from before the impact, as the crate is soon moving
    // with the car.
    EXPECT_NEAR(hit.relativeVelocity.x, -6.0f, 0.1f);
    ASSERT_GT(hit.contactCount, 0);
    EXPECT_GT(hit.contacts[0].normal.x, 0.9f) << "points from the car towards the crate";
    EXPECT_LT(carLog->last.contacts[0].normal.x, -0.9f) << "and from the crate towards the car";
    EXPECT_NEAR(carLog->last.relativeVelocity.x, 6.0f, 0.1f);
    EXPECT_GT(crate->GetTransform().Position().x, 1.0f) << "the crate was pushed";
}

// ---- layers and bad input ----

TEST_F(PhysicsWorldTest, LayerMatrixLetsABodyFallThrough) {
    Road();
    GameObject* ghost = Object("Ghost", {0, 2, 0});
    ghost->SetLayer(8);
    Body(ghost);
    Box(ghost, {1, 1, 1});
    // Set as (8, 0) and read back as (0, 8), so the pair must not depend on the order of its
    // layers. With the road ignored, the ghost falls past y = -1 within a second; resting on the
    // road it would stay at 0.5.
    physics->SetLayerCollision(8, 0, false);
    EXPECT_FALSE(physics->GetLayerCollision(0, 8));
    StepSeconds(1);
    EXPECT_LT(ghost->GetTransform().Position().y, -1.0f);
}

TEST_F(PhysicsWorldTest, BadShapesAreRefusedByName) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        std::function<void(GameObject*)> make;
    };
    std::vector<Case> cases = {
        {"ZeroBox",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetSize({1, 0, 1});
         }},
        {"NegativeBox",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetSize({1, -2, 1});
         }},
        {"NanBox",
         [&](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetSize({nan, 1, 1});
         }},
        {"ZeroSphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(0); }},
        {"InfiniteSphere", [&](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(inf); }},
        {"BadCapsule", [](GameObject* go) { go->AddComponent<CapsuleCollider>()->SetDirection(5); }},
        {"EmptyMesh", [](GameObject* go) { go->AddComponent<MeshCollider>(); }},
        {"BrokenMesh",
         [](GameObject* go) {
             // Two vertices but three indices, so index 2 points past the end of the list.
             go->AddComponent<MeshCollider>()->SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
         }},
        {"NanPlace",
         [&](GameObject* go) {
             // The box itself is valid here; the place is what makes it unusable. The scale cases
             // below work the same way, with a default box on a bad transform.
             go->GetTransform().SetPosition({nan, 0, 0});
             go->AddComponent<BoxCollider>();
         }},
        {"ZeroScale",
         [](GameObject* go) {
             go->GetTransform().SetLocalScale({0, 1, 1});
             go->AddComponent<BoxCollider>();
         }},
        // Sizes and places near float's range are finite but break Bullet's tree.
        {"HugeScale",
         [](GameObject* go) {
             go->GetTransform().SetLocalScale({1e15f, 1e15f, 1e15f});
             go->AddComponent<BoxCollider>();
         }},
        {"HugeSphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(1e30f); }},
        {"FarPlace",
         [](GameObject* go) {
             go->GetTransform().SetPosition({0, 0, 1e30f});
             go->AddComponent<BoxCollider>();
         }},
    };
    Road();
    GameObject* crate = Object("Crate", {0, 2, 0});
    Body(crate);
    Box(crate, {1, 1, 1});
    // Counts the road and the crate. A refused collider must leave this number unchanged, so no
    // half-registered shape stays behind.
    int before = physics->ColliderCount();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error left by an earlier one cannot satisfy the check
        // below.
        logs.lines.clear();
        c.make(Object(c.name, {0, 0, 0}));
        Step(); // an empty mesh collider waits for its triangles until its first frame
        EXPECT_EQ(physics->ColliderCount(), before);
        ASSERT_TRUE(logs.Contains(c.name, LogLevel::Error)) << "an error naming the object";
    }
    // The bad objects remain in the scene while the simulation runs on. A NaN or huge box that had
    // slipped into Bullet's tree could show up here as a crate at a non-finite place or one fallen
    // through the road.
    StepSeconds(2);
    glm::vec3 p = crate->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "the crate rests on the road as if nothing happened";
}

TEST_F(PhysicsWorldTest, BodyRestsOnMeshGround) {
    GameObject* ground = Object("Ground", {0, 0, 0});
    // Both triangles are wound so that their normals point up, which the ray's normal confirms at
    // the end. They share the diagonal where x equals z, and the ball at (1, 1) and the ray at (5,
    // 5) both come down on that seam.
    ground->AddComponent<MeshCollider>()->SetTriangles(
        {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3});
    GameObject* ball = Object("Ball", {1, 3, 1});
    Body(ball);
    ball->AddComponent<SphereCollider>();
    StepSeconds(3);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 5}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), ground);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// ---- what changes, and only that ----

TEST_F(PhysicsWorldTest, TriggersHearWhatMovesThroughThemWhileTheyStayStill) {
    // Nothing here is awake to the simulation: a static collider or a resting body meets a
    // trigger only because code moved one of them.
    enum class Mover { StaticCollider, TriggerOverRestingBody, ParentOfAStaticCollider };
    for (Mover mover :
         {Mover::StaticCollider, Mover::TriggerOverRestingBody, Mover::ParentOfAStaticCollider}) {
        SCOPED_TRACE(int(mover));
        Road();
        GameObject* zone = Object("Zone", {0, 1.5f, 0}); // clear of the road
        Box(zone, {2, 2, 2}, true);
        auto* log = zone->AddComponent<CallbackRecorder>();
        Transform* moved = nullptr;
        if (mover == Mover::TriggerOverRestingBody) {
            // In this case the trigger does the moving: it jumps from x = 0 to 6, over the
            // sleeping crate, and then on to 12. In the other two cases the collider jumps from -6
            // to 0, inside the zone, and then to 6.
            GameObject* crate = Object("Crate", {6, 0.5f, 0});
            Body(crate);
            Box(crate, {1, 1, 1});
            StepSeconds(3); // asleep on the road
            ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
            moved = &zone->GetTransform();
        } else if (mover == Mover::StaticCollider) {
            GameObject* post = Object("Crate", {-6, 1, 0});
            Box(post, {1, 1, 1});
            moved = &post->GetTransform();
        } else {
            GameObject* rig = Object("Rig", {-6, 0, 0});
            GameObject* post = Object("Crate", {0, 1, 0}, rig);
            // Object placed the post at the world origin's x, inside the zone. Setting the local
            // position puts it at x = -6 with its rig, so it starts outside and moves only through
            // its parent.
            post->GetTransform().SetLocalPosition({0, 1, 0});
            Box(post, {1, 1, 1});
            moved = &rig->GetTransform();
        }
        Step(5);
        EXPECT_TRUE(log->calls.empty());
        glm::vec3 start = moved->Position();
        const glm::vec3 across(6, 0, 0);
        moved->SetPosition(start + across);
        Step(5);
        EXPECT_EQ(log->calls, (Calls{"Enter:Crate"}));
        moved->SetPosition(start + 2.0f * across);
        Step(5);
        EXPECT_EQ(log->calls, (Calls{"Enter:Crate", "Exit:Crate"}));
        // The next case starts from an empty scene.
        while (!world->ActiveScene()->Roots().empty()) {
            // The loop ends because an immediate destroy removes the object from the list of
            // roots; a deferred one would leave it there and spin forever.
            world->DestroyImmediate(world->ActiveScene()->Roots().back().get());
        }
    }
}

TEST_F(PhysicsWorldTest, CollisionMatrixSetInOneCallEndsAndStartsPairs) {
    GameObject* zone = Object("Zone", {0, 0, 0});
    zone->SetLayer(9);
    Box(zone, {4, 4, 4}, true);
    auto* log = zone->AddComponent<CallbackRecorder>();
    GameObject* car = Object("Car", {0, 0, 0});
    car->SetLayer(7);
    Body(car, true);
    Box(car, {1, 1, 1});
    Step();
    ASSERT_EQ(log->calls, (Calls{"Enter:Car"}));

    LayerCollisionMatrix matrix;
    matrix.Clear();
    // After Clear this is the one pair allowed, so the car on layer 7 no longer meets the zone on
    // layer 9. Applying the matrix must end their existing overlap with an Exit on the next step,
    // although neither has moved.
    matrix.Set(9, 8, true); // triggers see the player only
    EXPECT_FALSE(matrix.Set(9, 40, true)) << "layers outside 0..31 are refused";
    physics->SetLayerCollisionMatrix(matrix);
    EXPECT_FALSE(physics->GetLayerCollision(7, 9));
    EXPECT_TRUE(physics->GetLayerCollision(8, 9));
    EXPECT_TRUE(physics->GetLayerCollision(9, 8)) << "the matrix is symmetric";
    Step();
    EXPECT_EQ(log->calls, (Calls{"Enter:Car", "Exit:Car"}));

    // Neither object moves: the pair the new matrix allows is found all the same.
    matrix.Set(7, 9, true);
    physics->SetLayerCollisionMatrix(matrix);
    Step();
    EXPECT_EQ(log->calls, (Calls{"Enter:Car", "Exit:Car", "Enter:Car"}));
    EXPECT_EQ(physics->LayerCollisions(), matrix);
}

TEST_F(PhysicsWorldTest, RayLeavesOutTheBodyOrColliderItIsToldTo) {
    GameObject* nearCar = Object("Near", {0, 0, 5});
    Rigidbody* nearBody = Body(nearCar, true);
    Box(nearCar, {1, 1, 1});
    GameObject* farWall = Object("Far", {0, 0, 10});
    BoxCollider* farBox = Box(farWall, {1, 1, 1});
    GameObject* back = Object("Back", {0, 0, 15});
    Box(back, {1, 1, 1});
    struct Case {
        const char* name;
        const Rigidbody* ignoreBody;
        const Collider* ignoreCollider;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing left out", nullptr, nullptr, "Near"},
        {"the near car's body", nearBody, nullptr, "Far"},
        {"the far wall's collider too", nearBody, farBox, "Back"},
        {"only the far wall", nullptr, farBox, "Near"},
    };
    // The three objects stand in line at z = 5, 10 and 15, so each exclusion uncovers the next
    // one. The far wall has no Rigidbody and can be left out only by its collider. Both the single
    // ray and the list of all hits must obey the filter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryFilter filter;
        filter.ignoreBody = c.ignoreBody;
        filter.ignoreCollider = c.ignoreCollider;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, filter, hit));
        EXPECT_EQ(hit.collider->Name(), c.expected);
        std::vector<RaycastHit> hits;
        int count = physics->RaycastAll({0, 0, 0}, {0, 0, 1}, 50, filter, hits);
        ASSERT_GT(count, 0);
        EXPECT_EQ(hits[0].collider->Name(), c.expected);
    }
}

TEST_F(PhysicsWorldTest, EachRaySeesTheMoveJustBeforeIt) {
    // The pattern of a line of cars: move one, cast the next one's ray, and so on.
    std::vector<GameObject*> cars;
    for (int i = 0; i < 8; ++i) {
        GameObject* car = Object("Car" + std::to_string(i), {float(i) * 10.0f, 0, 0});
        Body(car, true);
        Box(car, {1, 1, 1});
        cars.push_back(car);
    }
    Step();
    for (int i = 0; i < 8; ++i) {
        // Each car moves from z = 0 to 3, which puts its near face at 2.5, and its ray follows
        // without a step. Bringing the world up to date once per frame would not be enough, as
        // every cast comes after a new move.
        cars[i]->GetTransform().SetPosition({float(i) * 10.0f, 0, 3});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({float(i) * 10.0f, 0, 0}, {0, 0, 1}, 10, hit)) << i;
        EXPECT_EQ(&hit.collider->GetGameObject(), cars[i]);
        EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
        // The ones not yet moved are still where they were.
        if (i + 1 < 8) {
            // The next car still spans z from -0.5 to 0.5, behind this ray's start at 1. It would
            // be hit only if it had already been taken to z = 3.
            EXPECT_FALSE(Physics::Raycast({float(i + 1) * 10.0f, 0, 1}, {0, 0, 1}, 10, hit));
        }
    }
    // A collider that left the world and is then moved is no longer mirrored (and nothing breaks).
    cars[0]->GetComponent<BoxCollider>()->SetEnabled(false);
    // A collider still followed after being disabled would have its face at z = 5.5, well within
    // the ray's 10 units.
    cars[0]->GetTransform().SetPosition({0, 0, 6});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    world->DestroyImmediate(cars[1]);
    // This is the third car, still at z = 3: destroying its neighbour must not disturb it. The
    // step afterwards runs with one collider disabled and another destroyed.
    EXPECT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}, 10, hit));
    Step();
}

TEST_F(PhysicsWorldTest, ObjectConfiguredInactiveJoinsAsConfigured) {
    Road();
    GameObject* car = Object("Car", {0, 3, 0});
    // Everything is set while the object is inactive, so layer, size and kinematic state must be
    // read when it joins and not assumed from defaults. The one collider counted before activation
    // is the road's, and activation adds the car without waiting for a step.
    car->SetActive(false);
    car->SetLayer(7);
    Box(car, {2, 1, 4});
    Rigidbody* body = Body(car, true);
    body->SetUseGravity(false);
    EXPECT_EQ(physics->BodyCount(), 0) << "nothing joins while the object is inactive";
    EXPECT_EQ(physics->ColliderCount(), 1);
    car->SetActive(true);
    EXPECT_EQ(physics->BodyCount(), 1);
    EXPECT_EQ(physics->ColliderCount(), 2);
    EXPECT_EQ(car->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    StepSeconds(0.5);
    EXPECT_NEAR(car->GetTransform().Position().y, 3.0f, 1e-5f) << "kinematic, so it does not fall";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 10}, {0, 0, -1}, 20, LayerMask{1u << 7}, hit));
    // The car is 4 long, so its face is at z = 2, which is 8 from the ray's start at 10. A default
    // box of size 1 would give 9.5.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f) << "its collider has its configured size";
}

TEST_F(PhysicsWorldTest, MassAndGravityChangeInFlightWithoutLosingTheMotion) {
    GameObject* ball = Object("Ball", {0, 50, 0});
    Rigidbody* body = Body(ball);
    ball->AddComponent<SphereCollider>();
    StepSeconds(0.5);
    glm::vec3 falling = body->Velocity();
    ASSERT_LT(falling.y, -4.0f);
    // Both changes are made in mid-air, with no ground below. Neither may reset or rescale the
    // velocity, so the fall goes on at the speed it had, and turning gravity back on must add to
    // that speed and not start from zero.
    body->SetUseGravity(false);
    body->SetMass(5.0f);
    StepSeconds(0.5);
    EXPECT_NEAR(body->Velocity().y, falling.y, 1e-3f) << "no gravity: it keeps its speed";
    body->SetUseGravity(true);
    StepSeconds(0.5);
    EXPECT_LT(body->Velocity().y, falling.y - 4.0f) << "gravity again: it speeds up";
}

} // namespace
