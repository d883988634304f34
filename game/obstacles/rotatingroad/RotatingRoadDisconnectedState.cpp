#include "game/obstacles/rotatingroad/RotatingRoadDisconnectedState.h"

#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"

namespace game {

void RotatingRoadDisconnectedState::EnterState(RotatingRoadStateManager& road) {
    _currentToggleDelay = road.ToggleDelay();
    road.StartTurn(road.DisconnectedAngle());
}

void RotatingRoadDisconnectedState::UpdateState(RotatingRoadStateManager& road) {
    // Tested before it is counted down: the switch comes one tick after the countdown reaches zero.
    if (_currentToggleDelay <= 0.0f) {
        road.SwitchState(road.ConnectedState);
    } else {
        _currentToggleDelay -= road.FrameTime();
    }
}

} // namespace game
