#pragma once

#include "game/player/PlayerBaseState.h"

namespace game {

/// Carried by a machine: the path is cleared and following is off.
class PlayerElevatedState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

} // namespace game
