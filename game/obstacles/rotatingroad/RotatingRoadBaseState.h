#pragma once

namespace game {

class RotatingRoadStateManager;

/// Base of the rotating road's timed states.
class RotatingRoadBaseState {
public:
    virtual ~RotatingRoadBaseState() = default;
    virtual void EnterState(RotatingRoadStateManager& road) = 0;
    /// Called on every tick of the manager.
    virtual void UpdateState(RotatingRoadStateManager& road) = 0;
};

} // namespace game
