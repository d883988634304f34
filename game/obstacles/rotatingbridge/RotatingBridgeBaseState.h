#pragma once

namespace game {

class RotatingBridgeStateManager;

/// Base of the rotating bridge's states.
class RotatingBridgeBaseState {
public:
    virtual ~RotatingBridgeBaseState() = default;
    virtual void EnterState(RotatingBridgeStateManager& rotatingBridge) = 0;
    virtual void OnLeverMoved(RotatingBridgeStateManager& rotatingBridge) = 0;
};

} // namespace game
