#pragma once

#include "game/machines/drone/DroneBaseState.h"

namespace game {

/// The vehicle is on board and the drone can fly; a press starts the unloading.
class DroneLoadedState : public DroneBaseState {
public:
    void EnterState(DroneStateManager& drone) override;
    void OnButtonPress(DroneStateManager& drone) override;
};

} // namespace game
