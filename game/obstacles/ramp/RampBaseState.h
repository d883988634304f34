#pragma once

namespace game {

class RampStateManager;

/// Base of the ramp's states: entering, then the reaction to a push-button press.
class RampBaseState {
public:
    virtual ~RampBaseState() = default;
    virtual void EnterState(RampStateManager& ramp) = 0;
    virtual void OnButtonPress(RampStateManager& ramp) = 0;
};

} // namespace game
