#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

/// The volume where a dropped vehicle lands (tagged "CraneDropOff", which colours the crane's fan):
/// every vehicle collider entering it hands the vehicle its next path and sets it driving.
class CraneDropOffTrigger : public engine::Component {
public:
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<CraneDropOffTrigger>& t);
};

} // namespace game
