#pragma once

#include "game/obstacles/rotatingroad/RotatingRoadBaseState.h"

namespace game {

/// Turned away from the road; lines up again when its countdown has run out.
class RotatingRoadDisconnectedState final : public RotatingRoadBaseState {
public:
    void EnterState(RotatingRoadStateManager& road) override;
    void UpdateState(RotatingRoadStateManager& road) override;
    /// Seconds left in this state.
    float CurrentToggleDelay() const { return _currentToggleDelay; }

private:
    float _currentToggleDelay = 0.0f;
};

} // namespace game
