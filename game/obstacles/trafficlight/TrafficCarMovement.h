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
/// destroyed when it has none.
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
    /// The spawner that sent this car and the index of its template there.
    void SetSpawner(TrafficCarSpawner* spawner, int templateIndex);
    int TemplateIndex() const { return _templateIndex; }

    void OnCreate() override;
    void OnEnable() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<TrafficCarMovement>& t);

private:
    bool _canMove = false;
    float _lifeLeft = 0.0f;
    bool _removed = false;
    int _templateIndex = -1;
    engine::Ref<TrafficCarSpawner> _spawner;
    engine::Ref<engine::Rigidbody> _rigidbody;
};

} // namespace game
