#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class RotatingBridgeStateManager;

/// The brake volume in front of a rotating bridge: stops the vehicle while the section is turned
/// away and hands it to the bridge, which lets it go once the section lines up with the road.
class RotatingBridgeTrigger : public engine::Component {
public:
    static inline engine::Event<RotatingBridgeTrigger> OnCarBraked{"OnCarBraked"};

    engine::Ref<RotatingBridgeStateManager> _rotatingBridge;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<RotatingBridgeTrigger>& t);
};

} // namespace game
