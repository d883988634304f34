/*
 * Tracks whether the road part is inside an alignment mark and moves the drone onto that mark on
 * request. Trigger enter and exit both go through MarkCrossed, which stores the state and the
 * mark's distance and recolours the part. Releasing the 3D wheel calls SnapToMark, which passes
 * the stored distance to the path follower found among the parents.
 */
#include "game/machines/drone/DroneRoadAlignmentIndicator.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/controls/UISteeringWheel.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DroneRoadTrigger.h"

namespace game {

void DroneRoadAlignmentIndicator::OnCreate() {
    _dronePathFollower = GetComponentInParent<DronePathFollower>();
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        // Captured before any mark can recolour the part, so that the colours it had at the start
        // are known.
        _colors.Capture(*renderer);
    }
}

void DroneRoadAlignmentIndicator::OnFirstFrame() {
    _released = UISteeringWheel::OnSteeringWheelReleased.Subscribe(
        [this](UISteeringWheel*, const engine::EventArgs&) { SnapToMark(); });
}

void DroneRoadAlignmentIndicator::OnDestroy() {
    _released.Reset();
}

void DroneRoadAlignmentIndicator::OnTriggerEnter(engine::Collider& other) {
    MarkCrossed(other, true);
}

void DroneRoadAlignmentIndicator::OnTriggerExit(engine::Collider& other) {
    MarkCrossed(other, false);
}

void DroneRoadAlignmentIndicator::MarkCrossed(engine::Collider& mark, bool entered) {
    auto* trigger = mark.GetGameObject().GetComponent<DroneRoadTrigger>();
    // Other colliders also cross this volume; only those carrying a DroneRoadTrigger on their own
    // object count as marks.
    if (!trigger) {
        return;
    }
    _isAligned = entered;
    // Stored on leaving too, which does no harm because SnapToMark uses it only while aligned.
    _droneTargetDistance = trigger->GetTargetDistance();
    ApplyColors();
}

void DroneRoadAlignmentIndicator::ApplyColors() {
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        _colors.Apply(*renderer, _alignedColorArray, _isAligned);
    }
}

void DroneRoadAlignmentIndicator::SnapToMark() {
    DronePathFollower* follower = _dronePathFollower.Get();
    if (_isAligned && follower) {
        follower->SnapDroneToTargetPoint(_droneTargetDistance);
    }
}

void DroneRoadAlignmentIndicator::Reflect(engine::TypeBuilder<DroneRoadAlignmentIndicator>& t) {
    t.Field("_renderer", &DroneRoadAlignmentIndicator::_renderer).Required();
    t.Field("_alignedColorArray", &DroneRoadAlignmentIndicator::_alignedColorArray);
}

CLEARWAY_REGISTER(DroneRoadAlignmentIndicator);

} // namespace game
