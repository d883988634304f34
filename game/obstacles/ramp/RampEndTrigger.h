#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

class RampStateManager;

/// The volume where the jump and the flat path meet again: hands the vehicle the landing path,
/// lands it and unlocks the ramp. It answers the vehicle the start trigger sent over the ramp, once:
/// a vehicle that leaves and touches the volume again (a nose pitched down on landing) does not
/// land twice.
class RampEndTrigger : public engine::Component {
public:
    engine::Ref<RampStateManager> _ramp;
    engine::Ref<engine::SplinePath> _landPath;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<RampEndTrigger>& t);
};

} // namespace game
