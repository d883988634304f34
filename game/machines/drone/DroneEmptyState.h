#pragma once

#include "game/machines/drone/DroneBaseState.h"

namespace game {

/// Nothing on board: the entry bar lies flat at once, the exit bar rises so that nothing drives off.
class DroneEmptyState : public DroneBaseState {
public:
    void EnterState(DroneStateManager& drone) override;
    void OnButtonPress(DroneStateManager& drone) override;
};

} // namespace game
