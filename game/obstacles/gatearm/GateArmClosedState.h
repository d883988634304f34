#pragma once

#include "game/obstacles/gatearm/GateArmBaseState.h"

namespace game {

/// Arm lowered across the road (within the threshold of its closing angle): the road is closed.
class GateArmClosedState final : public GateArmBaseState {
public:
    void EnterState(GateArmStateManager& gateArm) override;
    void OnLeverMoved(GateArmStateManager& gateArm) override;
};

} // namespace game
