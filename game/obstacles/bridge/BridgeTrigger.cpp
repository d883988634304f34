/*
 * Passes colliders that enter or leave the brake volume to the shared obstacle helpers, along with
 * the bridge concerned.
 */
#include "game/obstacles/bridge/BridgeTrigger.h"

#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void BridgeTrigger::OnTriggerEnter(engine::Collider& other) {
    BridgeStateManager* bridge = _bridge.Get();
    // The closed state is looked for at the moment of entry. Without a bridge the condition is
    // false before CurrentState is reached.
    BrakeOnEntry(*this, other, bridge, bridge && bridge->CurrentState() == &bridge->ClosedState);
}

void BridgeTrigger::OnTriggerExit(engine::Collider& other) {
    ForgetOnExit(other, _bridge.Get());
}

void BridgeTrigger::Reflect(engine::TypeBuilder<BridgeTrigger>& t) {
    t.Field("_bridge", &BridgeTrigger::_bridge).Required();
}

CLEARWAY_REGISTER(BridgeTrigger);

} // namespace game
