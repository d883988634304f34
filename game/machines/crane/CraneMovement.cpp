/*
 * Turns steering wheel events into rotation of the crane. Both wheel kinds are subscribed on the
 * first frame and lead to the same RotateCrane, which takes only the direction from the event.
 */
#include "game/machines/crane/CraneMovement.h"

#include "engine/time/Time.h"
#include "game/controls/ControlEvents.h"

namespace game {

void CraneMovement::OnFirstFrame() {
    _wheels = ControlEvents::Wheels(*this, &CraneMovement::UISteeringWheel_OnSteeringWheelRotated,
                                    &CraneMovement::UISteeringWheelOld_OnKnobRotated);
}

void CraneMovement::OnDestroy() {
    // Ends the subscription with the component, so no wheel event is delivered to a destroyed
    // crane.
    _wheels.Reset();
}

void CraneMovement::UISteeringWheel_OnSteeringWheelRotated(UISteeringWheel*,
                                                           const OnSteeringWheelRotatedEventArgs& args) {
    RotateCrane(args.rotationDir);
}

void CraneMovement::UISteeringWheelOld_OnKnobRotated(UISteeringWheelOld*,
                                                     const OnKnobRotatedEventArgs& args) {
    RotateCrane(args.rotationDir);
}

void CraneMovement::RotateCrane(RotationDir direction) {
    // Scaled by frame time: at 10 degrees per second, a 0.02 s frame turns the crane by 0.2
    // degrees. A negative speed swaps left and right.
    float step = _rotationSpeed * engine::Time::DeltaTime();
    if (direction == RotationDir::Left) {
        step = -step;
    } else if (direction != RotationDir::Right) {
        // Any direction other than left or right leaves the crane still.
        return;
    }
    engine::Transform& t = GetTransform();
    glm::vec3 e = t.LocalEulerAngles();
    // Only the Y angle changes; the local tilt about X and Z is written back as read.
    t.SetLocalEulerAngles({e.x, e.y + step, e.z});
}

void CraneMovement::Reflect(engine::TypeBuilder<CraneMovement>& t) {
    t.Field("_rotationSpeed", &CraneMovement::_rotationSpeed).Range(-3600, 3600);
}

CLEARWAY_REGISTER(CraneMovement);

} // namespace game
