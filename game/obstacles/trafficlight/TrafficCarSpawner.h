#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace game {

class TrafficCarMovement;
class TrafficLightStateManager;

/// Sends traffic cars across the crossing while its light is not red: one every `_spawnDelay`
/// seconds (plus a frame or two), a template picked at random, at the spawner's placement. While
/// the light is red the countdown stands still. Cars that leave come back to the spawner and are
/// sent again (another model when none of the picked one is waiting), so a level that runs for
/// hours makes only as many cars as are ever on the road at once.
class TrafficCarSpawner : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _trafficCars;
    float _spawnDelay = 0.5f;
    engine::Ref<TrafficLightStateManager> _trafficLight;

    /// The most cars one spawner makes (on the road and parked together).
    static constexpr int MAX_CARS = 48;

    /// Sends one car now (null when the pool is full and no car is waiting).
    TrafficCarMovement* Spawn();
    /// True when the last car sent has moved clear of the spawn point (or left the road).
    bool SpawnPointClear() const;
    /// Takes back a car this spawner sent: it leaves the road until it is sent again.
    void Return(TrafficCarMovement& car);

    float CurrentSpawnDelay() const { return _currentSpawnDelay; }
    /// Cars made so far (on the road or waiting to be sent again).
    int CarsMade() const { return _carsMade; }
    /// Cars waiting to be sent again.
    int IdleCars() const;
    /// Where the car made `slot`-th waits while idle: far below the spawner, each in its own place.
    glm::vec3 ParkingPlace(int slot) const;

    void OnTick() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<TrafficCarSpawner>& t);

private:
    float _currentSpawnDelay = 0.0f;
    int _carsMade = 0;
    bool _poolFullLogged = false;
    engine::Ref<TrafficCarMovement> _lastSent;
    /// Idle cars by template index.
    std::vector<std::vector<engine::Ref<TrafficCarMovement>>> _idle;
};

} // namespace game
