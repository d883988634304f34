/*
 * Lets a held vehicle go on entry, then at each lever move hands over to the closed state once the
 * section has left its opening angle.
 */
#include "game/obstacles/rotatingbridge/RotatingBridgeOpenedState.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

#include <cmath>

namespace game {

void RotatingBridgeOpenedState::EnterState(RotatingBridgeStateManager& rotatingBridge) {
    ReleaseHeldVehicle(rotatingBridge);
}

void RotatingBridgeOpenedState::OnLeverMoved(RotatingBridgeStateManager& rotatingBridge) {
    // Either direction closes the road: with an opening angle of 90, both 89.8 and 90.2 do, while
    // 90.05 does not.
    if (std::abs(rotatingBridge.CurrentAngle() - rotatingBridge.OpeningAngle()) >=
        RotatingBridgeStateManager::ANGLE_THRESHOLD) {
        rotatingBridge.SwitchState(rotatingBridge.ClosedState);
    }
}

} // namespace game
