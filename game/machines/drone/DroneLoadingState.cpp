/*
 * Takes the load on board first, then raises the entry bar, whose completion callback switches to
 * LoadedState; presses meanwhile are ignored.
 */
#include "game/machines/drone/DroneLoadingState.h"

#include "game/machines/drone/DroneStateManager.h"

namespace game {

void DroneLoadingState::EnterState(DroneStateManager& drone) {
    drone.TakeOnBoard();
    drone.ScaleBar(drone.EnteringRoadBar(), drone.UpScale(),
                   [&drone] { drone.SwitchState(drone.LoadedState); });
}

void DroneLoadingState::OnButtonPress(DroneStateManager&) {}

} // namespace game
