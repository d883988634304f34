/*
 * Connects a trigger volume to the drone's state machine: entry stops a vehicle, writes it into
 * the drone's load record and starts the loading, and an exit under its own power wipes that
 * record.
 */
#include "game/machines/drone/DroneEnterTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/machines/IPickable.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void DroneEnterTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    DroneStateManager* drone = _drone.Get();
    if (!follower || !drone || drone->CurrentState() != &drone->EmptyState) {
        return;
    }
    OnCarBraked.Raise(this);
    follower->HoldAtBrake();
    drone->SetPlayerPathFollower(follower);
    drone->SetObjToAttachRigidbody(other.GetGameObject().GetComponentInParent<engine::Rigidbody>());
    drone->SetPickable(other.GetGameObject().GetComponentInParent<IPickable>());
    // Comes last because loading works on the body and pickable recorded above. Once the drone has
    // left its empty state, the check at the top turns away further colliders, including others of
    // the same vehicle.
    drone->SwitchState(drone->LoadingState);
}

void DroneEnterTrigger::OnTriggerExit(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    DroneStateManager* drone = _drone.Get();
    if (!follower || !drone) {
        return;
    }
    // A vehicle on board is kinematic; one leaving under its own power is no longer the drone's.
    auto* body = follower->GetComponent<engine::Rigidbody>();
    if (body && body->IsKinematic()) {
        return;
    }
    // A follower without a Rigidbody gets here too, so its exit also empties the record.
    drone->ClearLoad();
}

void DroneEnterTrigger::Reflect(engine::TypeBuilder<DroneEnterTrigger>& t) {
    t.Field("_drone", &DroneEnterTrigger::_drone).Required();
}

CLEARWAY_REGISTER(DroneEnterTrigger);

} // namespace game
