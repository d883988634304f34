#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

/// A volume on the drone's exit road that hands every vehicle entering it the road's next path. It
/// neither starts nor stops the vehicle.
class DroneExitTrigger : public engine::Component {
public:
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<DroneExitTrigger>& t);
};

} // namespace game
