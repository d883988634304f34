#pragma once

#include "game/machines/rock/RockBaseState.h"

namespace game {

/// Lying on the ground: looks for road underneath every frame.
class RockGroundedState final : public RockBaseState {
public:
    void EnterState(RockStateManager& rock) override;
    void UpdateState(RockStateManager& rock) override;
};

} // namespace game
