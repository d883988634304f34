#include "game/obstacles/trafficlight/TrafficCarSpawner.h"

#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "foundation/logging/DebugUtils.h"
#include "game/obstacles/trafficlight/TrafficCarMovement.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"

namespace game {

namespace {
/// Room kept for idle cars of each template, so taking cars back never allocates in play.
constexpr size_t IDLE_RESERVE = 64;
/// A car is sent only once the last one has driven this far from the spawn point (a car's length
/// and a gap): cars held up ahead, with a short delay, would otherwise pile up on one spot.
constexpr float SPAWN_CLEARANCE = 5.0f;
} // namespace

void TrafficCarSpawner::OnTick() {
    TrafficLightStateManager* light = _trafficLight.Get();
    if (light && light->IsRed()) {
        return;
    }
    if (_currentSpawnDelay <= 0.0f) {
        // Due but blocked: the car goes as soon as the spawn point is clear, and the countdown
        // starts again from then.
        if (SpawnPointClear()) {
            Spawn();
            _currentSpawnDelay = _spawnDelay;
        }
    } else {
        _currentSpawnDelay -= engine::Time::DeltaTime();
    }
}

bool TrafficCarSpawner::SpawnPointClear() const {
    const TrafficCarMovement* last = _lastSent.Get();
    if (!last || !last->IsOnTheRoad()) {
        return true;
    }
    return glm::distance(last->GetTransform().Position(), GetTransform().Position()) >= SPAWN_CLEARANCE;
}

TrafficCarMovement* TrafficCarSpawner::Spawn() {
    if (_trafficCars.empty()) {
        return nullptr;
    }
    if (_idle.size() != _trafficCars.size()) {
        _idle.resize(_trafficCars.size());
        for (auto& list : _idle) {
            list.reserve(IDLE_RESERVE);
        }
    }
    const int count = static_cast<int>(_trafficCars.size());
    const int index = engine::Random::Range(0, count);
    const engine::Transform& at = GetTransform();
    // The picked model when one is waiting, else any waiting car: the spawner then never makes more
    // cars than are ever on the road at once, however the picks fall.
    for (int k = 0; k < count; ++k) {
        auto& idle = _idle[(index + k) % count];
        while (!idle.empty()) {
            TrafficCarMovement* car = idle.back().Get();
            idle.pop_back();
            if (car) {
                car->Send(at.Position(), at.Rotation());
                _lastSent.Reset(car);
                return car;
            }
        }
    }
    const engine::GameObject* original = _trafficCars[index].Get();
    if (!original) {
        return nullptr;
    }
    if (_carsMade >= MAX_CARS) {
        // A lane that never lets its cars go (no end, lives of an hour): the pool stops growing and
        // the crossing waits for a car to come back.
        if (!_poolFullLogged) {
            tools::DebugUtils::LogWarning(Name() + " has " + std::to_string(MAX_CARS) +
                                          " cars on its lane and makes no more until one leaves");
            _poolFullLogged = true;
        }
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*original, at.Position(), at.Rotation());
    auto* car = copy ? copy->GetComponent<TrafficCarMovement>() : nullptr;
    if (!car) {
        tools::DebugUtils::LogError("Traffic car template " + original->Name() + " of " + Name() +
                                    " has no TrafficCarMovement!");
        if (copy) {
            engine::Destroy(copy);
        }
        return nullptr;
    }
    car->SetSpawner(this, index, _carsMade);
    ++_carsMade;
    _lastSent.Reset(car);
    return car;
}

void TrafficCarSpawner::Return(TrafficCarMovement& car) {
    const int index = car.TemplateIndex();
    // A car that was never given a spawner carries index -1; with no list to go to, it is
    // destroyed.
    if (index < 0 || index >= static_cast<int>(_idle.size())) {
        engine::Destroy(&car.GetGameObject());
        return;
    }
    car.Park(ParkingPlace(car.ParkingSlot()));
    _idle[index].emplace_back(&car);
}

glm::vec3 TrafficCarSpawner::ParkingPlace(int slot) const {
    constexpr float DEPTH = 1000.0f, SPACING = 10.0f;
    // The offset follows the world axes, not the spawner's rotation: from a spawner at the origin,
    // slot 3 lies at (30, -1000, 0).
    return GetTransform().Position() + glm::vec3(SPACING * static_cast<float>(slot), -DEPTH, 0.0f);
}

int TrafficCarSpawner::IdleCars() const {
    int n = 0;
    for (const auto& list : _idle) {
        n += static_cast<int>(list.size());
    }
    return n;
}

// Stops at the first problem and names the entry by its index.
bool TrafficCarSpawner::OnValidate(std::string& problem) const {
    if (_trafficCars.empty()) {
        problem = "_trafficCars is empty: the spawner has no car to send";
        return false;
    }
    for (size_t i = 0; i < _trafficCars.size(); ++i) {
        const engine::GameObject* car = _trafficCars[i].Get();
        if (!car) {
            problem = "_trafficCars/" + std::to_string(i) + " is not set";
            return false;
        }
        if (!car->GetComponent<TrafficCarMovement>()) {
            problem =
                "_trafficCars/" + std::to_string(i) + " '" + car->Name() + "' has no TrafficCarMovement";
            return false;
        }
    }
    return true;
}

void TrafficCarSpawner::Reflect(engine::TypeBuilder<TrafficCarSpawner>& t) {
    t.Field("_trafficCars", &TrafficCarSpawner::_trafficCars);
    t.Field("_spawnDelay", &TrafficCarSpawner::_spawnDelay).Range(0, 3600);
    t.Field("_trafficLight", &TrafficCarSpawner::_trafficLight).Required();
}

CLEARWAY_REGISTER(TrafficCarSpawner);

} // namespace game
