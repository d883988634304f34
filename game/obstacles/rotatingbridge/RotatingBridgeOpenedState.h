#pragma once

#include "game/obstacles/rotatingbridge/RotatingBridgeBaseState.h"

namespace game {

/// Section lined up with the road (within the threshold of its opening angle): the road is open;
/// entering releases a held vehicle.
class RotatingBridgeOpenedState final : public RotatingBridgeBaseState {
public:
    void EnterState(RotatingBridgeStateManager& rotatingBridge) override;
    void OnLeverMoved(RotatingBridgeStateManager& rotatingBridge) override;
};

} // namespace game
