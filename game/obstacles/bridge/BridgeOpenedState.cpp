/*
 * Lays the halves flat on entry, releases the vehicle held at the bridge and closes on a press.
 */
#include "game/obstacles/bridge/BridgeOpenedState.h"

#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void BridgeOpenedState::EnterState(BridgeStateManager& bridge) {
    bridge.RotateHalvesTo(0.0f);
    // The release does not wait for the turn to finish.
    ReleaseHeldVehicle(bridge);
}

void BridgeOpenedState::OnButtonPress(BridgeStateManager& bridge) {
    bridge.SwitchState(bridge.ClosedState);
}

} // namespace game
