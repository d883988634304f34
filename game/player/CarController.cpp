/*
 * Reads the input in the tick, then in the late tick drives the wheels and snaps the car to the
 * nearest point of its path. Physics supplies the speed and the path supplies position and
 * heading, so sideways drift is removed on each late tick.
 */
#include "game/player/CarController.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"

namespace game {

void CarController::Wheel::Reflect(engine::TypeBuilder<Wheel>& t) {
    t.Field("wheelModel", &Wheel::wheelModel);
    t.Field("wheelCollider", &Wheel::wheelCollider);
    t.Field("axel", &Wheel::axel);
}

void CarController::OnFirstFrame() {
    _rigidbody.Reset(GetComponent<engine::Rigidbody>());
}

void CarController::OnTick() {
    _moveInput = engine::Input::GetAxis("Vertical");
}

void CarController::OnLateTick() {
    // Full input 1 with maxAcceleration 30 and a 0.02 s frame gives 1 * 300 * 30 * 0.02 = 180.
    // Negative input gives negative torque.
    float torque = _moveInput * 300.0f * maxAcceleration * engine::Time::DeltaTime();
    for (const Wheel& wheel : wheels) {
        if (engine::WheelCollider* collider = wheel.wheelCollider.Get()) {
            collider->SetMotorTorque(torque);
        }
    }
    engine::SplinePath* path = carPath.Get();
    // Without a path the wheels still get their torque, but the car is not repositioned.
    if (!path) {
        return;
    }
    engine::Transform& self = GetTransform();
    engine::Rigidbody* body = _rigidbody.Get();
    // Must be read before SetPosition, which clears it.
    glm::vec3 velocity = body ? body->Velocity() : glm::vec3(0.0f);
    float distance = path->GetClosestDistanceAlongPath(self.Position());
    self.SetPosition(path->GetPointAtDistance(distance, engine::PathEndMode::Loop));
    // Measured again from the snapped position, so the rotation belongs to the point where the car
    // now stands.
    float along = path->GetClosestDistanceAlongPath(self.Position());
    self.SetRotation(path->GetRotationAtDistance(along, engine::PathEndMode::Loop));
    // Placing a dynamic body by code teleports it and clears its velocity: give back the speed the
    // wheels built up, along the path, or the car would never get going.
    if (body && !body->IsKinematic()) {
        glm::vec3 forward = self.Forward();
        // Keeps just the part along the path: velocity (3, 0, 4) with forward (0, 0, 1) becomes
        // (0, 0, 4). A car rolling backwards has a negative dot product and keeps rolling
        // backwards.
        body->SetVelocity(forward * glm::dot(velocity, forward));
    }
}

void CarController::Reflect(engine::TypeBuilder<CarController>& t) {
    t.Field("maxAcceleration", &CarController::maxAcceleration).Range(0, 100000);
    t.Field("brakeAcceleration", &CarController::brakeAcceleration).Range(0, 100000);
    t.Field("carPath", &CarController::carPath).Required();
    t.Field("wheels", &CarController::wheels);
}

CLEARWAY_REGISTER_NAMED(CarController::Wheel, "Wheel");
CLEARWAY_REGISTER(CarController);

} // namespace game
