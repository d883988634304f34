/*
 * Steps small physics scenes and checks how a body and the Transform of its object share control:
 * kinematic and code-placed bodies take their position from the Transform, while dynamic ones
 * write simulated motion back to it. A test builds its scene with the fixture's helpers, advances
 * it with Step or StepSeconds, then reads positions, velocities or raycast hits. Settings change
 * between steps, so it matters whether a value is read before or after the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RigidbodyTest : public physics_testing::PhysicsTest {};

TEST_F(RigidbodyTest, CarriedKinematicBodyFollowsItsParentThenFallsOntoTheRoadWhenReleased) {
    Road();
    GameObject* crane = Object("Crane", {0, 6, 0});
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Rigidbody* rb = Body(crate);
    Box(crate, {1, 1, 1});
    StepSeconds(1);
    // The 1 m box rests with its centre half its height above the road, so the road's top is y =
    // 0. Fatal, because the pick-up below needs a settled crate.
    ASSERT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);

    // Picked up: gravity off, kinematic on, parented under the carrier.
    rb->SetUseGravity(false);
    rb->SetKinematic(true);
    crate->GetTransform().SetParent(&crane->GetTransform(), true);
    // One below the crane at y = 6 puts the crate at world y = 5, the height checked below.
    crate->GetTransform().SetLocalPosition({0, -1, 0});
    // 30 steps of 0.1 carry the crane, and the crate with it, from x = 0 to x = 3.
    for (int i = 0; i < 30; ++i) {
        crane->GetTransform().Translate({0.1f, 0, 0}, Space::World);
        Step();
    }
    EXPECT_NEAR(crate->GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 5.0f, 1e-4f) << "kinematic: it does not fall";
    RaycastHit hit;
    // The ray runs from y = 20 to y = -10, far enough to reach the road. Hitting the crate first
    // shows that its collider moved along, not just its Transform.
    ASSERT_TRUE(physics->Raycast({3, 20, 0}, {0, -1, 0}, 30, PhysicsWorld::DefaultRaycastLayers(), hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), crate) << "the simulation carried it too";

    // Released: detached keeping its place, gravity on, dynamic again.
    crate->GetTransform().SetParent(nullptr, true);
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
    // Read before the next step, since gravity changes the velocity as soon as the simulation
    // runs.
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f)) << "it does not keep the carrier's motion";
    Step(10);
    EXPECT_LT(crate->GetTransform().Position().y, 4.9f);
    // From y = 5 to rest at 0.5 is a 4.5 m drop, just under one second of free fall, so two
    // seconds leave time to settle.
    StepSeconds(2);
    glm::vec3 p = crate->GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb->Velocity()), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, GravityOffKeepsADynamicBodyFloating) {
    GameObject* balloon = Object("Balloon", {0, 3, 0});
    Rigidbody* rb = Body(balloon);
    Box(balloon, {1, 1, 1});
    rb->SetUseGravity(false);
    physics->SetGravity({0, -20, 0}); // a world gravity change must not switch it back on
    StepSeconds(1);
    // Nothing may act on the body, so the height is compared for float equality rather than within
    // a physics tolerance.
    EXPECT_FLOAT_EQ(balloon->GetTransform().Position().y, 3.0f);
    rb->SetUseGravity(true);
    StepSeconds(0.5);
    // At 20 m/s², half a second drops it 2.5 m, from 3 to about 0.5. The default 9.81 would only
    // bring it to about 1.8, so the bound also proves that the new world gravity reached the body.
    EXPECT_LT(balloon->GetTransform().Position().y, 1.0f);
}

TEST_F(RigidbodyTest, ImpulseAndTorqueImpulseThrowARestingBody) {
    Road();
    GameObject* car = Object("Car", {0, 0.5f, 0});
    Rigidbody* rb = Body(car, false, 2.0f);
    Box(car, {1, 1, 2});
    StepSeconds(3);
    // The impulses below must wake the body themselves, so the test is only meaningful if it
    // really sleeps here.
    ASSERT_TRUE(rb->IsSleeping());

    rb->AddForce(car->GetTransform().Up() * 10.0f, ForceMode::Impulse);
    rb->AddTorque(car->GetTransform().Right() * 10.0f, ForceMode::Impulse);
    Step();
    // Impulse / mass = 5 m/s up; the spin digs an edge into the road, which adds a little.
    EXPECT_GT(rb->Velocity().y, 4.5f);
    // A uniform 1×1×2 box of mass 2 has an inertia of about 0.83 about x, so clear of the road the
    // impulse of 10 would give 12 rad/s. The low bound leaves room for what the contact takes
    // away.
    EXPECT_GT(rb->AngularVelocity().x, 1.0f);
    Step(15);
    EXPECT_GT(car->GetTransform().Position().y, 1.5f);
    glm::vec3 euler = car->GetTransform().EulerAngles();
    // Folds the angle so that tilting either way counts: 330 degrees reads as 30.
    EXPECT_GT(std::min(euler.x, 360.0f - euler.x), 20.0f) << "it tumbles about its right axis";
}

TEST_F(RigidbodyTest, CodeMovedDynamicBodyTeleportsThenFallsAgain) {
    Road();
    GameObject* car = Object("Car", {0, 0.5f, 0});
    Rigidbody* rb = Body(car);
    Box(car, {1, 1, 1});
    StepSeconds(1);
    // Repeated because a fall speed that survived the placements would add up and make later drops
    // larger than the first.
    for (int i = 0; i < 20; ++i) {
        car->GetTransform().SetPosition({float(i) * 0.1f, 3, 0});
        Step();
        // Each step starts from the code's placement: the body drops one step's worth, no more.
        EXPECT_GT(car->GetTransform().Position().y, 2.99f);
    }
    rb->SetVelocity({1, 0, 0});
    EXPECT_EQ(rb->Velocity(), glm::vec3(1, 0, 0));
    StepSeconds(2);
    EXPECT_NEAR(car->GetTransform().Position().y, 0.5f, 0.05f);
    // The last placement was x = 1.9. Falling 2.5 m takes about 0.7 s, so at 1 m/s it is near 2.6
    // before friction with the road can slow it.
    EXPECT_GT(car->GetTransform().Position().x, 2.0f);
}

TEST_F(RigidbodyTest, DisablingTheRigidbodyLeavesItsCollidersStatic) {
    GameObject* crate = Object("Crate", {0, 5, 0});
    Rigidbody* rb = Body(crate);
    // The lid has no body of its own. Its centre is 0.6 above the crate's (0.5 + 0.1 half
    // heights), so it lies flush on top.
    GameObject* lid = Object("Lid", {0, 5.6f, 0}, crate);
    Box(lid, {1, 0.2f, 1});
    Box(crate, {1, 1, 1});
    EXPECT_EQ(lid->GetComponent<Collider>()->AttachedRigidbody(), rb);
    Step(10);
    float y = crate->GetTransform().Position().y;
    ASSERT_LT(y, 5.0f);

    rb->SetEnabled(false);
    // Detaching must show at once, before any step has run.
    EXPECT_EQ(lid->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    Step(10);
    // Compared exactly, because a static collider must not drift at all.
    EXPECT_EQ(crate->GetTransform().Position().y, y) << "static now";
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::DefaultRaycastLayers(), hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), lid);
    EXPECT_EQ(hit.rigidbody, nullptr);

    rb->SetEnabled(true);
    Step(10);
    EXPECT_LT(crate->GetTransform().Position().y, y - 0.1f);
    EXPECT_NEAR(lid->GetTransform().Position().y - crate->GetTransform().Position().y, 0.6f, 1e-4f)
        << "both colliders move as one body again";
}

TEST_F(RigidbodyTest, LayerChangeAtRunTimeAppliesTheCollisionMatrix) {
    Road();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Body(crate);
    Box(crate, {1, 1, 1});
    physics->SetLayerCollision(9, 0, false);
    StepSeconds(0.5);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    crate->SetLayer(9);
    // A resting body may have gone to sleep, and a sleeping one is not simulated, so it would stay
    // put although the road no longer holds it.
    crate->GetComponent<Rigidbody>()->WakeUp();
    StepSeconds(1);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f);
}

TEST_F(RigidbodyTest, ColliderOnAChildObjectFallsWithItsBodyAndFollowsLocalMoves) {
    GameObject* rock = Object("Rock", {0, 10, 0});
    Rigidbody* rb = Body(rock);
    GameObject* model = Object("Model", {0, 10, 0}, rock); // at the body's origin
    Box(model, {1, 1, 1});
    StepSeconds(1);
    // Free fall, not a teleport per step: y = 10 - g t² / 2 (to the integrator's accuracy).
    EXPECT_NEAR(rock->GetTransform().Position().y, 10.0f - 0.5f * 9.81f, 0.1f);
    // One second of gravity gives about -9.8 m/s. Handling the child collider as a move each step
    // would lose that speed.
    EXPECT_LT(rb->Velocity().y, -9.0f);

    // Holds the body still, so the rays below can aim relative to its position.
    rb->SetKinematic(true);
    model->GetTransform().SetLocalPosition({0, 0, 3}); // off the origin: the body needs a compound now
    RaycastHit hit;
    glm::vec3 p = rock->GetTransform().Position();
    // No step runs between the local move and this query, so the query itself must see the
    // collider's new place.
    ASSERT_TRUE(
        physics->Raycast(p + glm::vec3(0, 5, 3), {0, -1, 0}, 10, PhysicsWorld::DefaultRaycastLayers(), hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), model);
    EXPECT_EQ(hit.rigidbody, rb);
    // The old place must be empty: moving the child may not leave its former shape behind.
    EXPECT_FALSE(
        physics->Raycast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 10, PhysicsWorld::DefaultRaycastLayers(), hit));
}

TEST_F(RigidbodyTest, BodyPlacedAtNaNStaysOutUntilPlacedAgain) {
    Road();
    GameObject* crate = Object("LostCrate", {0, 3, 0});
    Rigidbody* rb = Body(crate);
    Box(crate, {1, 1, 1});
    Step();
    crate->GetTransform().SetPosition({std::nanf(""), 3, 0});
    Step(5);
    EXPECT_TRUE(logs.Contains("LostCrate", LogLevel::Error));
    RaycastHit hit;
    // Aimed where the crate was before the NaN, so reaching the road shows that no stale shape
    // remained there.
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, 20, PhysicsWorld::DefaultRaycastLayers(), hit));
    EXPECT_EQ(hit.collider->Name(), "Road") << "the crate is out of the world";
    crate->GetTransform().SetPosition({0, 3, 0});
    StepSeconds(2);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f)
        << "back in the world, it falls onto the road";
    // A NaN that had entered the body's state would still show here after the new placement.
    EXPECT_TRUE(std::isfinite(rb->Velocity().x));
}

} // namespace
