#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class BridgeStateManager;

/// The brake volume in front of a bridge: stops the vehicle while the bridge is closed and hands it
/// to the bridge, which lets it go when it opens.
class BridgeTrigger : public engine::Component {
public:
    static inline engine::Event<BridgeTrigger> OnCarBraked{"OnCarBraked"};

    engine::Ref<BridgeStateManager> _bridge;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<BridgeTrigger>& t);
};

} // namespace game
