#pragma once

#include "game/player/PlayerBaseState.h"

namespace game {

/// On the road: follows the path and checks for road underneath.
class PlayerGroundedState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

} // namespace game
