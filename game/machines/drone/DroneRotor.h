#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Spins a drone's rotor about its local vertical axis at a steady rate (negative turns it the
/// other way, so neighbouring rotors can counter-rotate).
class DroneRotor : public engine::Component {
public:
    float _degreesPerSecond = 900.0f;

    void OnTick() override;
    static void Reflect(engine::TypeBuilder<DroneRotor>& t);

private:
    float _angle = 0.0f;
};

} // namespace game
