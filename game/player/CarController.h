#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

#include <vector>

namespace engine {
class Rigidbody;
class WheelCollider;
} // namespace engine

namespace game {

/// Which axle a wheel sits on.
CLEARWAY_ENUM(Axel, Front = 0, Rear = 1);

/// A wheel-driven car: every frame the vertical input axis (W/S, up/down) sets the motor torque of
/// its wheels, and after every tick the car is put back on its looping path (closest point and the
/// path's rotation there), so it drives round the path at the speed its wheels give it.
class CarController : public engine::Component {
public:
    /// One driven wheel: its visual object, its wheel collider and its axle.
    struct Wheel {
        engine::Ref<engine::GameObject> wheelModel;
        engine::Ref<engine::WheelCollider> wheelCollider;
        Axel axel = Axel::Front;
        static void Reflect(engine::TypeBuilder<Wheel>& t);
    };

    /// Torque scale.
    float maxAcceleration = 30.0f;
    /// Kept for the designer's tuning; the controller does not brake.
    float brakeAcceleration = 50.0f;
    engine::Ref<engine::SplinePath> carPath;
    std::vector<Wheel> wheels;

    float MoveInput() const { return _moveInput; }

    void OnFirstFrame() override;
    void OnTick() override;
    void OnLateTick() override;
    static void Reflect(engine::TypeBuilder<CarController>& t);

private:
    float _moveInput = 0.0f;
    engine::Ref<engine::Rigidbody> _rigidbody;
};

} // namespace game
