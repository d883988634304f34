#include "game/obstacles/rotatingroad/RotatingRoadConnectedState.h"

#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"

namespace game {

void RotatingRoadConnectedState::EnterState(RotatingRoadStateManager& road) {
    _currentToggleDelay = road.ToggleDelay();
    road.StartTurn(road.ConnectedAngle());
}

void RotatingRoadConnectedState::UpdateState(RotatingRoadStateManager& road) {
    // Tested before it is counted down: the switch comes one tick after the countdown reaches zero.
    if (_currentToggleDelay <= 0.0f) {
        road.SwitchState(road.DisconnectedState);
    } else {
        _currentToggleDelay -= road.FrameTime();
    }
}

} // namespace game
