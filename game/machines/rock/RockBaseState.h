#pragma once

namespace game {

class RockStateManager;

/// Base of the rock's states; they hold no data.
class RockBaseState {
public:
    virtual ~RockBaseState() = default;
    virtual void EnterState(RockStateManager& rock) = 0;
    virtual void UpdateState(RockStateManager& rock) = 0;
};

} // namespace game
