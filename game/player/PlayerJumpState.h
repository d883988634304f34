#pragma once

#include "game/player/PlayerBaseState.h"

namespace game {

/// In the air over a ramp gap: follows the jump path, no road check.
class PlayerJumpState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

} // namespace game
