/*
 * Registers the mark as a component type and declares its target distance as a ranged field.
 */
#include "game/machines/drone/DroneRoadTrigger.h"

namespace game {

void DroneRoadTrigger::Reflect(engine::TypeBuilder<DroneRoadTrigger>& t) {
    t.Field("_targetDistance", &DroneRoadTrigger::_targetDistance).Range(-100000, 100000);
}

CLEARWAY_REGISTER(DroneRoadTrigger);

} // namespace game
