#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/ControlSubscription.h"
#include "game/controls/RotationDir.h"

namespace game {

class UISteeringWheel;
class UISteeringWheelOld;
struct OnSteeringWheelRotatedEventArgs;
struct OnKnobRotatedEventArgs;

/// Flies the drone along its path while the steering wheel turns, 3D or 2D alike: turning right
/// advances it at `_speed`, turning left backs it, a still wheel holds it. Each drag frame of the
/// wheel is one step, so the drone keeps its speed however fast the wheel turns. Its rotation is
/// never changed.
///
/// Under `Stop` the distance stays within the path, so turning on past an end leaves the drone
/// there and the first turn back moves it at once; under `Loop` and `Reverse` the end rule maps it.
class DronePathFollower : public engine::Component {
public:
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Loop;
    float _speed = 5.0f;

    float DistanceTravelled() const { return _distanceTravelled; }
    /// Puts the drone at `targetDistance` along its path.
    void SnapDroneToTargetPoint(float targetDistance);
    /// Puts the drone on its path at the point closest to where it is.
    void PositionDroneOnPath();
    /// One drag step of the wheel in `direction`, over the last frame's time.
    void Follow(RotationDir direction);

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<DronePathFollower>& t);

private:
    void UISteeringWheel_OnSteeringWheelRotated(UISteeringWheel* sender,
                                                const OnSteeringWheelRotatedEventArgs& args);
    void UISteeringWheelOld_OnKnobRotated(UISteeringWheelOld* sender, const OnKnobRotatedEventArgs& args);
    void PlaceAt(float distance);

    float _distanceTravelled = 0.0f;
    ControlSubscription _wheels;
};

} // namespace game
