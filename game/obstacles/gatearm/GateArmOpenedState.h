#pragma once

#include "game/obstacles/gatearm/GateArmBaseState.h"

namespace game {

/// Arm away from its closing angle: the road is open; entering releases a held vehicle.
class GateArmOpenedState final : public GateArmBaseState {
public:
    void EnterState(GateArmStateManager& gateArm) override;
    void OnLeverMoved(GateArmStateManager& gateArm) override;
};

} // namespace game
