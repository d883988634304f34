#pragma once

#include "game/machines/rock/RockBaseState.h"

namespace game {

/// Carried by a machine, or falling after a drop: no road check.
class RockElevatedState final : public RockBaseState {
public:
    void EnterState(RockStateManager& rock) override;
    void UpdateState(RockStateManager& rock) override;
};

} // namespace game
