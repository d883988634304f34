/*
 * Builds a four-wheeled car on a road and checks that its wheels carry, drive and steer it. The
 * single test runs in phases on the same car: settle, apply torque, then steer, each phase
 * measured against the position the one before it left.
 */
#include "engine/physics/WheelCollider.h"

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class WheelColliderTest : public physics_testing::PhysicsTest {
protected:
    GameObject* MakeCar(std::vector<WheelCollider*>& wheels) {
        GameObject* car = Object("Car", {0, 1, 0});
        Body(car, false, 200.0f);
        Box(car, {1.6f, 0.5f, 3.0f});
        for (glm::vec3 at : {glm::vec3(-0.8f, -0.1f, 1.2f), glm::vec3(0.8f, -0.1f, 1.2f),
                             glm::vec3(-0.8f, -0.1f, -1.2f), glm::vec3(0.8f, -0.1f, -1.2f)}) {
            // Object takes a world position even with a parent, so the local mount point is
            // converted first: local y -0.1 on a car at y = 1 becomes 0.9.
            GameObject* w = Object("Wheel", car->GetTransform().TransformPoint(at), car);
            wheels.push_back(w->AddComponent<WheelCollider>());
        }
        return car;
    }
};

TEST_F(WheelColliderTest, CarDrivesForwardUnderMotorTorque) {
    Road({40, 1, 200});
    // A trigger across the road must not hold the wheels up.
    GameObject* zone = Object("Zone", {0, 0.15f, 0});
    Box(zone, {10, 0.3f, 10}, true);
    std::vector<WheelCollider*> wheels;
    GameObject* car = MakeCar(wheels);
    StepSeconds(1);
    glm::vec3 rest = car->GetTransform().Position();
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->IsGrounded());
    }
    // Standing on the road: about 0.53 here; resting on the trigger would lift it by its 0.3 m.
    EXPECT_LT(rest.y, 0.65f);
    EXPECT_GT(rest.y, 0.3f);
    EXPECT_NEAR(rest.z, 0.0f, 0.05f);

    for (WheelCollider* w : wheels) {
        w->SetMotorTorque(150.0f);
    }
    StepSeconds(2);
    glm::vec3 p = car->GetTransform().Position();
    EXPECT_GT(p.z, 2.0f) << "drove along +Z";
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    EXPECT_GT(car->GetComponent<Rigidbody>()->Velocity().z, 1.0f);

    // Steering right turns towards +X.
    for (WheelCollider* w : wheels) {
        // Only the front pair, mounted at local z = 1.2, steers; the torque stays on for all four
        // wheels.
        if (w->GetTransform().LocalPosition().z > 0) {
            w->SetSteerAngle(20.0f);
        }
    }
    StepSeconds(1.5);
    EXPECT_GT(car->GetTransform().Position().x, p.x + 0.5f);
}

} // namespace
