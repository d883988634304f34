#include "game/obstacles/trafficlight/TrafficCarCollision.h"

#include "engine/physics/Rigidbody.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/trafficlight/TrafficCarMovement.h"
#include "game/player/IDestroyable.h"

namespace game {

void TrafficCarCollision::OnCreate() {
    _trafficCarMovement = GetComponent<TrafficCarMovement>();
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void TrafficCarCollision::OnEnable() {
    Recover();
}

void TrafficCarCollision::Recover() {
    _hasCollided = false;
    // A body thrown last time is made kinematic again, so that it follows the positions it is given.
    if (engine::Rigidbody* body = _rigidbody.Get(); body && !body->IsKinematic()) {
        body->SetKinematic(true);
    }
}

void TrafficCarCollision::OnCollisionEnter(const engine::Collision& collision) {
    TrafficCarMovement* movement = _trafficCarMovement.Get();
    if (_hasCollided || (movement && !movement->IsOnTheRoad())) {
        return;
    }
    IDestroyable* destroyable = DestroyableHit(collision);
    if (!destroyable) {
        return;
    }
    destroyable->DestroyBy(_otherForceValue, GetGameObject());
    if (movement) {
        movement->StopMovement();
    }
    OnHit.Raise(this);
    if (engine::Rigidbody* body = _rigidbody.Get(); body && _applySelfForce) {
        // Only a dynamic body can be thrown; the car drives as a kinematic one.
        body->SetKinematic(false);
        ThrowHazard(*body, GetTransform(), _selfForceValue);
    }
    _hasCollided = true;
}

void TrafficCarCollision::Reflect(engine::TypeBuilder<TrafficCarCollision>& t) {
    t.Field("_selfForceValue", &TrafficCarCollision::_selfForceValue).Range(0, 10000);
    t.Field("_otherForceValue", &TrafficCarCollision::_otherForceValue).Range(0, 10000);
    t.Field("_applySelfForce", &TrafficCarCollision::_applySelfForce);
}

CLEARWAY_REGISTER(TrafficCarCollision);

} // namespace game
