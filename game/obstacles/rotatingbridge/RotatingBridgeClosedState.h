#pragma once

#include "game/obstacles/rotatingbridge/RotatingBridgeBaseState.h"

namespace game {

/// Section turned away from the road (further than the threshold from its opening angle): the road
/// is closed.
class RotatingBridgeClosedState final : public RotatingBridgeBaseState {
public:
    void EnterState(RotatingBridgeStateManager& rotatingBridge) override;
    void OnLeverMoved(RotatingBridgeStateManager& rotatingBridge) override;
};

} // namespace game
