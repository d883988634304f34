#include "game/machines/drone/DroneUnloadingState.h"

#include "game/machines/drone/DroneStateManager.h"

namespace game {

void DroneUnloadingState::EnterState(DroneStateManager& drone) {
    drone.ScaleBar(drone.EnteringRoadBar(), drone.DownScale());
    drone.ScaleBar(drone.ExitingRoadBar(), drone.DownScale(), [&drone] { drone.Release(); });
}

void DroneUnloadingState::OnButtonPress(DroneStateManager&) {}

} // namespace game
