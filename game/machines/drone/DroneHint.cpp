/*
 * Picks the control to hint at from the indicator's alignment at the moment of each call; with no
 * indicator set the answer stays the wheel.
 */
#include "game/machines/drone/DroneHint.h"

#include "game/machines/drone/DroneRoadAlignmentIndicator.h"

namespace game {

DashboardControl DroneHint::Control() const {
    const DroneRoadAlignmentIndicator* indicator = _indicator.Get();
    return indicator && indicator->IsAligned() ? DashboardControl::PushButton : DashboardControl::Wheel;
}

void DroneHint::Reflect(engine::TypeBuilder<DroneHint>& t) {
    t.Base<ObstacleHint>();
    t.Field("_indicator", &DroneHint::_indicator);
}

CLEARWAY_REGISTER(DroneHint);

} // namespace game
