#include "game/machines/drone/DroneRotor.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace game {

void DroneRotor::OnTick() {
    // Kept within one turn so that the angle never loses precision over a long level.
    _angle = std::fmod(_angle + _degreesPerSecond * engine::Time::DeltaTime(), 360.0f);
    GetTransform().SetLocalEulerAngles({0.0f, _angle, 0.0f});
}

void DroneRotor::Reflect(engine::TypeBuilder<DroneRotor>& t) {
    t.Field("_degreesPerSecond", &DroneRotor::_degreesPerSecond).Range(-100000, 100000);
}

CLEARWAY_REGISTER(DroneRotor);

} // namespace game
