#pragma once

#include "game/machines/drone/DroneBaseState.h"

namespace game {

/// Takes the stopped vehicle on board: makes it kinematic, picks it, fixes it to the road part and raises the
/// entry bar; loaded when the bar is up.
class DroneLoadingState : public DroneBaseState {
public:
    void EnterState(DroneStateManager& drone) override;
    void OnButtonPress(DroneStateManager& drone) override;
};

} // namespace game
