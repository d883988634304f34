#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"

namespace engine {
class Rigidbody;
}

namespace game {

class TrafficCarSpawner;

/// Drives a traffic car straight along its forward axis. A look-ahead ray stops it at a red light's
/// stop volume ("TrafficLight") or behind another car ("TrafficCar"); at the end of its lane
/// ("Traffic") or when its life time is up it leaves: back to the spawner that sent it, or
/// destroyed when it has none. A car back at its spawner waits parked out of the world's way, still
/// active (switching an object off and on again rebuilds its physics body, which allocates).
class TrafficCarMovement : public engine::Component {
public:
    static constexpr const char* TRAFFIC_LIGHT_TAG = "TrafficLight";
    static constexpr const char* TRAFFIC_CAR_TAG = "TrafficCar";
    static constexpr const char* TRAFFIC_END_TAG = "Traffic";

    float _speed = 0.0f;
    engine::Ref<engine::Transform> _raycastPoint;
    float _rayDistance = 0.0f;
    engine::LayerMask _trafficLayer;
    float _lifeTime = 30.0f;

    void StopMovement() { _canMove = false; }
    bool CanMove() const { return _canMove; }
    /// Seconds until the car leaves by itself.
    float LifeLeft() const { return _lifeLeft; }

    /// Leaves the road: back to its spawner's pool, or destroyed at the end of the frame.
    void Remove();
    /// The spawner that sent this car, the index of its template there and its own parking place.
    void SetSpawner(TrafficCarSpawner* spawner, int templateIndex, int parkingSlot);
    int TemplateIndex() const { return _templateIndex; }
    int ParkingSlot() const { return _parkingSlot; }
    /// Puts the car out of the way until it is sent again: it neither drives nor hits anything.
    void Park(const glm::vec3& where);
    /// Places the car at the start of its lane, ready to drive, with a fresh life time.
    void Send(const glm::vec3& position, const glm::quat& rotation);
    /// False while the car waits at its spawner.
    bool IsOnTheRoad() const { return !_removed; }

    void OnCreate() override;
    void OnEnable() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<TrafficCarMovement>& t);

private:
    bool _canMove = false;
    float _lifeLeft = 0.0f;
    bool _removed = false;
    int _templateIndex = -1;
    int _parkingSlot = 0;
    engine::Ref<TrafficCarSpawner> _spawner;
    engine::Ref<engine::Rigidbody> _rigidbody;
};

} // namespace game
