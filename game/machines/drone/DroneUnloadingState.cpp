/*
 * Starts the unloading: snaps the road part to its mark if it has an alignment indicator, then
 * lowers both bars and leaves the release to the exit bar's completion.
 */
#include "game/machines/drone/DroneUnloadingState.h"

#include "game/machines/drone/DroneRoadAlignmentIndicator.h"
#include "game/machines/drone/DroneStateManager.h"

namespace game {

void DroneUnloadingState::EnterState(DroneStateManager& drone) {
    if (engine::Transform* deck = drone.RoadPart()) {
        if (auto* indicator = deck->GetGameObject().GetComponent<DroneRoadAlignmentIndicator>()) {
            // Snapping comes before the bars because Release judges the alignment, and with no
            // exit bar it runs within this very call.
            indicator->SnapToMark();
        }
    }
    drone.ScaleBar(drone.EnteringRoadBar(), drone.DownScale());
    drone.ScaleBar(drone.ExitingRoadBar(), drone.DownScale(), [&drone] { drone.Release(); });
}

// Presses are ignored here, so a release under way is not started again.
void DroneUnloadingState::OnButtonPress(DroneStateManager&) {}

} // namespace game
