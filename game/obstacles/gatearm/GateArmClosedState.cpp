#include "game/obstacles/gatearm/GateArmClosedState.h"

#include "game/obstacles/gatearm/GateArmStateManager.h"

#include <cmath>

namespace game {

void GateArmClosedState::EnterState(GateArmStateManager&) {}

void GateArmClosedState::OnLeverMoved(GateArmStateManager& gateArm) {
    // The arm opens as soon as it leaves the closing angle, long before it is fully raised.
    if (std::abs(gateArm.CurrentAngle() - gateArm.ClosingAngle()) >= GateArmStateManager::ANGLE_THRESHOLD) {
        gateArm.SwitchState(gateArm.OpenedState);
    }
}

} // namespace game
