#pragma once

#include "game/obstacles/bridge/BridgeBaseState.h"

namespace game {

/// Halves raised: the road is closed; the brake trigger holds a vehicle that arrives.
class BridgeClosedState final : public BridgeBaseState {
public:
    void EnterState(BridgeStateManager& bridge) override;
    void OnButtonPress(BridgeStateManager& bridge) override;
};

} // namespace game
