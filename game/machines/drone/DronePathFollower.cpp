/*
 * Moves the drone along a spline by keeping one number, the distance travelled, and turning it
 * into a position. Both wheel handlers lead to Follow, which changes the distance by one step;
 * snapping and repositioning set it outright. All of them end in PlaceAt, which applies the end
 * rule and writes the position.
 */
#include "game/machines/drone/DronePathFollower.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/controls/ControlEvents.h"

#include <algorithm>

namespace game {

void DronePathFollower::OnFirstFrame() {
    if (engine::SplinePath* path = _path.Get()) {
        // Starts from where the drone was placed in the scene; from zero, the first turn would
        // make it jump to the path's beginning.
        _distanceTravelled = path->GetClosestDistanceAlongPath(GetTransform().Position());
    }
    _wheels = ControlEvents::Wheels(*this, &DronePathFollower::UISteeringWheel_OnSteeringWheelRotated,
                                    &DronePathFollower::UISteeringWheelOld_OnKnobRotated);
}

void DronePathFollower::OnDestroy() {
    _wheels.Reset();
}

void DronePathFollower::UISteeringWheel_OnSteeringWheelRotated(UISteeringWheel*,
                                                               const OnSteeringWheelRotatedEventArgs& args) {
    Follow(args.rotationDir);
}

void DronePathFollower::UISteeringWheelOld_OnKnobRotated(UISteeringWheelOld*,
                                                         const OnKnobRotatedEventArgs& args) {
    Follow(args.rotationDir);
}

void DronePathFollower::Follow(RotationDir direction) {
    // Scaled by frame time, so speed does not depend on frame rate: at speed 5 and a frame of 0.02
    // s the step is 0.1. A direction other than Left or Right leaves the distance as it is.
    float step = _speed * engine::Time::DeltaTime();
    if (direction == RotationDir::Left) {
        _distanceTravelled -= step;
    } else if (direction == RotationDir::Right) {
        _distanceTravelled += step;
    }
    PlaceAt(_distanceTravelled);
}

void DronePathFollower::SnapDroneToTargetPoint(float targetDistance) {
    _distanceTravelled = targetDistance;
    PlaceAt(_distanceTravelled);
}

void DronePathFollower::PositionDroneOnPath() {
    if (engine::SplinePath* path = _path.Get()) {
        _distanceTravelled = path->GetClosestDistanceAlongPath(GetTransform().Position());
        PlaceAt(_distanceTravelled);
    }
}

void DronePathFollower::PlaceAt(float distance) {
    engine::SplinePath* path = _path.Get();
    if (!path) {
        return;
    }
    if (_endOfPathInstruction == engine::PathEndMode::Stop) {
        // A distance kept past the end would have to be flown back before the drone moved again.
        _distanceTravelled = std::clamp(distance, 0.0f, path->Length());
        distance = _distanceTravelled;
    }
    // Under the other end rules the distance is left unbounded and the path maps it to a point.
    GetTransform().SetPosition(path->GetPointAtDistance(distance, _endOfPathInstruction));
}

void DronePathFollower::Reflect(engine::TypeBuilder<DronePathFollower>& t) {
    t.Field("_path", &DronePathFollower::_path).Required();
    t.Field("_endOfPathInstruction", &DronePathFollower::_endOfPathInstruction);
    t.Field("_speed", &DronePathFollower::_speed).Range(0, 1000);
}

CLEARWAY_REGISTER(DronePathFollower);

} // namespace game
