/*
 * Waits with the vehicle on board until a press switches the drone to UnloadingState.
 */
#include "game/machines/drone/DroneLoadedState.h"

#include "game/machines/drone/DroneStateManager.h"

namespace game {

void DroneLoadedState::EnterState(DroneStateManager&) {}

void DroneLoadedState::OnButtonPress(DroneStateManager& drone) {
    drone.SwitchState(drone.UnloadingState);
}

} // namespace game
