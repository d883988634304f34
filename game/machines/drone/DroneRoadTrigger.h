#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// A mark where the drone's road part lines up with a road: a trigger volume that the road part's
/// alignment indicator lights up in, and the distance along the drone's flight path it snaps to
/// when the steering wheel is let go there.
class DroneRoadTrigger : public engine::Component {
public:
    float _targetDistance = 0.0f;

    float GetTargetDistance() const { return _targetDistance; }
    static void Reflect(engine::TypeBuilder<DroneRoadTrigger>& t);
};

} // namespace game
