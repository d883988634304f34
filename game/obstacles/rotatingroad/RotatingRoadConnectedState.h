#pragma once

#include "game/obstacles/rotatingroad/RotatingRoadBaseState.h"

namespace game {

/// Lined up with the road; turns away when its countdown has run out.
class RotatingRoadConnectedState final : public RotatingRoadBaseState {
public:
    void EnterState(RotatingRoadStateManager& road) override;
    void UpdateState(RotatingRoadStateManager& road) override;
    /// Seconds left in this state.
    float CurrentToggleDelay() const { return _currentToggleDelay; }

private:
    float _currentToggleDelay = 0.0f;
};

} // namespace game
