#pragma once

#include "game/obstacles/ramp/RampBaseState.h"

namespace game {

/// Locked while the vehicle is on the ramp: the button does nothing until the vehicle is past.
class RampBusyState final : public RampBaseState {
public:
    void EnterState(RampStateManager&) override {}
    void OnButtonPress(RampStateManager&) override {}
};

} // namespace game
