#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/controls/ControlSubscription.h"
#include "game/controls/RotationDir.h"

namespace game {

class UISteeringWheel;
class UISteeringWheelOld;
struct OnSteeringWheelRotatedEventArgs;
struct OnKnobRotatedEventArgs;

/// Swings the crane about its vertical axis while the steering wheel (3D or 2D) turns: one step of
/// `_rotationSpeed` × frame time per drag frame, however far the wheel turned in it. No limits.
class CraneMovement : public engine::Component {
public:
    /// Degrees per second.
    float _rotationSpeed = 10.0f;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CraneMovement>& t);

private:
    void UISteeringWheel_OnSteeringWheelRotated(UISteeringWheel* sender,
                                                const OnSteeringWheelRotatedEventArgs& args);
    void UISteeringWheelOld_OnKnobRotated(UISteeringWheelOld* sender, const OnKnobRotatedEventArgs& args);
    void RotateCrane(RotationDir direction);

    ControlSubscription _wheels;
};

} // namespace game
