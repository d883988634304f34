#pragma once

namespace game {

class BridgeStateManager;

/// Base of the bridge's states: entering, then the reaction to a push-button press. States keep no
/// data; they act on the manager's parts.
class BridgeBaseState {
public:
    virtual ~BridgeBaseState() = default;
    virtual void EnterState(BridgeStateManager& bridge) = 0;
    virtual void OnButtonPress(BridgeStateManager& bridge) = 0;
};

} // namespace game
