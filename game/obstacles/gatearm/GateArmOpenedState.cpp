/*
 * Lets the held vehicle go on entry, then closes once a lever brings the arm back. The strict <
 * complements the closed state's >=, so no angle satisfies both.
 */
#include "game/obstacles/gatearm/GateArmOpenedState.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"

#include <cmath>

namespace game {

void GateArmOpenedState::EnterState(GateArmStateManager& gateArm) {
    ReleaseHeldVehicle(gateArm);
}

void GateArmOpenedState::OnLeverMoved(GateArmStateManager& gateArm) {
    if (std::abs(gateArm.CurrentAngle() - gateArm.ClosingAngle()) < GateArmStateManager::ANGLE_THRESHOLD) {
        gateArm.SwitchState(gateArm.ClosedState);
    }
}

} // namespace game
