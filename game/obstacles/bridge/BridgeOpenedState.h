#pragma once

#include "game/obstacles/bridge/BridgeBaseState.h"

namespace game {

/// Halves flat: the road is open; entering releases a held vehicle.
class BridgeOpenedState final : public BridgeBaseState {
public:
    void EnterState(BridgeStateManager& bridge) override;
    void OnButtonPress(BridgeStateManager& bridge) override;
};

} // namespace game
