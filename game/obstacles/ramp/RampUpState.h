#pragma once

#include "game/obstacles/ramp/RampBaseState.h"

namespace game {

/// Raised: a vehicle arriving takes the jump path.
class RampUpState final : public RampBaseState {
public:
    void EnterState(RampStateManager& ramp) override;
    void OnButtonPress(RampStateManager& ramp) override;

private:
    // Animator parameter ids, computed once on first use.
    static int RampDirection();
    static int ToggleRamp();
};

} // namespace game
