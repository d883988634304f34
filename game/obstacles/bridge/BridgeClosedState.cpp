/*
 * Raises the halves on entry and opens the bridge on a press.
 */
#include "game/obstacles/bridge/BridgeClosedState.h"

#include "game/obstacles/bridge/BridgeStateManager.h"

namespace game {

void BridgeClosedState::EnterState(BridgeStateManager& bridge) {
    // Negated: the default angle of 60 becomes a local x of -60.
    bridge.RotateHalvesTo(-bridge.MaxRotationAngle());
}

void BridgeClosedState::OnButtonPress(BridgeStateManager& bridge) {
    bridge.SwitchState(bridge.OpenedState);
}

} // namespace game
