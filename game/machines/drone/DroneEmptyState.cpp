/*
 * Readies the drone for the next vehicle: the entry bar's Y scale is set in one step, while
 * ScaleBar takes the exit bar to UpScale. Presses are ignored.
 */
#include "game/machines/drone/DroneEmptyState.h"

#include "engine/core/Transform.h"
#include "game/machines/drone/DroneStateManager.h"

namespace game {

void DroneEmptyState::EnterState(DroneStateManager& drone) {
    if (engine::Transform* bar = drone.EnteringRoadBar()) {
        glm::vec3 scale = bar->LocalScale();
        bar->SetLocalScale({scale.x, drone.DownScale(), scale.z});
    }
    drone.ScaleBar(drone.ExitingRoadBar(), drone.UpScale());
}

void DroneEmptyState::OnButtonPress(DroneStateManager&) {}

} // namespace game
