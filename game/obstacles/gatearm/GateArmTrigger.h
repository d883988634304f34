#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class GateArmStateManager;

/// The brake volume in front of a gate arm: stops the vehicle while the arm is closed and hands it
/// to the arm, which lets it go as soon as it opens.
class GateArmTrigger : public engine::Component {
public:
    static inline engine::Event<GateArmTrigger> OnCarBraked{"OnCarBraked"};

    engine::Ref<GateArmStateManager> _gateArm;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<GateArmTrigger>& t);
};

} // namespace game
