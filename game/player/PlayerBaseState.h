#pragma once

namespace game {

class PlayerStateManager;

/// Base of the vehicle's states; they hold no data of their own.
class PlayerBaseState {
public:
    virtual ~PlayerBaseState() = default;
    virtual void EnterState(PlayerStateManager& player) = 0;
    virtual void UpdateState(PlayerStateManager& player) = 0;
};

} // namespace game
