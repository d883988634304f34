/*
 * Each tick runs down the car's life time, casts one ray ahead and decides from what it meets
 * whether to drive, wait or leave. The _removed flag marks a car that is off the road: it silences
 * OnTick and makes a repeated Remove do nothing. A car with a spawner goes from Remove through
 * Return to Park, and a later Send clears the flag and starts the next trip.
 */
#include "game/obstacles/trafficlight/TrafficCarMovement.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/obstacles/trafficlight/TrafficCarSpawner.h"

namespace game {

void TrafficCarMovement::OnCreate() {
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void TrafficCarMovement::OnEnable() {
    _canMove = false;
    _removed = false;
    _lifeLeft = _lifeTime;
}

void TrafficCarMovement::SetSpawner(TrafficCarSpawner* spawner, int templateIndex, int parkingSlot) {
    _spawner.Reset(spawner);
    _templateIndex = templateIndex;
    _parkingSlot = parkingSlot;
}

void TrafficCarMovement::Park(const glm::vec3& where) {
    _removed = true;
    _canMove = false;
    // Recovering comes before the placement: a body thrown by a hit is kinematic again by then and
    // stays where it is put instead of falling.
    if (auto* collision = GetComponent<TrafficCarCollision>()) {
        collision->Recover();
    }
    GetTransform().SetPositionAndRotation(where, glm::quat(1, 0, 0, 0));
}

void TrafficCarMovement::Send(const glm::vec3& position, const glm::quat& rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    // The car stands until a tick's ray finds the way clear, so it does not set off into one
    // waiting just ahead.
    _canMove = false;
    _removed = false;
    _lifeLeft = _lifeTime;
    if (auto* collision = GetComponent<TrafficCarCollision>()) {
        collision->Recover();
    }
}

void TrafficCarMovement::Remove() {
    if (_removed) {
        return;
    }
    // Set before the car is handed over, so a further call finds it and cannot put the same car
    // into the idle list twice.
    _removed = true;
    if (TrafficCarSpawner* spawner = _spawner.Get()) {
        spawner->Return(*this);
    } else {
        engine::Destroy(&GetGameObject());
    }
}

void TrafficCarMovement::OnTick() {
    if (_removed) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    _lifeLeft -= dt;
    if (_lifeLeft <= 0.0f) {
        Remove();
        return;
    }
    const engine::Transform& ray = _raycastPoint ? *_raycastPoint : GetTransform();
    engine::RaycastHit hit;
    // Trigger volumes count as hits too, so a tagged volume is seen even if it blocks nothing.
    if (!engine::Physics::Raycast(ray.Position(), ray.Forward(), _rayDistance, _trafficLayer, hit,
                                  engine::QueryTriggers::Collide)) {
        _canMove = true;
    } else if (hit.collider) {
        // An object with none of the three tags leaves _canMove unchanged: a standing car stays
        // put and a moving one rolls on.
        const engine::GameObject& seen = hit.collider->GetGameObject();
        if (seen.CompareTag(TRAFFIC_LIGHT_TAG) || seen.CompareTag(TRAFFIC_CAR_TAG)) {
            _canMove = false;
        } else if (seen.CompareTag(TRAFFIC_END_TAG)) {
            Remove();
            return;
        }
    }
    // A car thrown by a hit is a tumbling body now: moving it by hand would stop it in mid-air.
    bool thrown = _rigidbody && !_rigidbody->IsKinematic();
    if (_canMove && !thrown) {
        engine::Transform& t = GetTransform();
        // At speed 10 and a frame of 0.02 seconds the car advances 0.2 units.
        t.SetPosition(t.Position() + t.Forward() * (_speed * dt));
    }
}

void TrafficCarMovement::Reflect(engine::TypeBuilder<TrafficCarMovement>& t) {
    t.Field("_speed", &TrafficCarMovement::_speed).Range(0, 1000);
    t.Field("_raycastPoint", &TrafficCarMovement::_raycastPoint).Required();
    t.Field("_rayDistance", &TrafficCarMovement::_rayDistance).Range(0, 1000);
    t.Field("_trafficLayer", &TrafficCarMovement::_trafficLayer);
    t.Field("_lifeTime", &TrafficCarMovement::_lifeTime).Range(0, 3600);
}

CLEARWAY_REGISTER(TrafficCarMovement);

} // namespace game
