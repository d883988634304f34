#include "game/obstacles/rotatingbridge/RotatingBridgeClosedState.h"

#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

#include <cmath>

namespace game {

void RotatingBridgeClosedState::EnterState(RotatingBridgeStateManager&) {}

void RotatingBridgeClosedState::OnLeverMoved(RotatingBridgeStateManager& rotatingBridge) {
    // Only a section lined up with the road carries the vehicle across.
    if (std::abs(rotatingBridge.CurrentAngle() - rotatingBridge.OpeningAngle()) <
        RotatingBridgeStateManager::ANGLE_THRESHOLD) {
        rotatingBridge.SwitchState(rotatingBridge.OpenedState);
    }
}

} // namespace game
