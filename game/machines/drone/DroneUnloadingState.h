#pragma once

#include "game/machines/drone/DroneBaseState.h"

namespace game {

/// Lowers both bars; when the exit bar is down the vehicle is released and the drone is empty again a moment
/// later.
class DroneUnloadingState : public DroneBaseState {
public:
    void EnterState(DroneStateManager& drone) override;
    void OnButtonPress(DroneStateManager& drone) override;
};

} // namespace game
