#pragma once

namespace game {

class GateArmStateManager;

/// Base of the gate arm's states.
class GateArmBaseState {
public:
    virtual ~GateArmBaseState() = default;
    virtual void EnterState(GateArmStateManager& gateArm) = 0;
    virtual void OnLeverMoved(GateArmStateManager& gateArm) = 0;
};

} // namespace game
