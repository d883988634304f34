#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

class RampStateManager;

/// The volume at the foot of a ramp: hands an arriving vehicle the jump path (and its jump state)
/// when the ramp is raised, or the flat path when it is lowered, and locks the ramp until the
/// vehicle reaches the end trigger.
class RampStartTrigger : public engine::Component {
public:
    engine::Ref<RampStateManager> _ramp;
    engine::Ref<engine::SplinePath> _jumpPath;
    engine::Ref<engine::SplinePath> _flatPath;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<RampStartTrigger>& t);
};

} // namespace game
