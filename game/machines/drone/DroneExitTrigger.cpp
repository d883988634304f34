/*
 * Gives a path follower that enters the volume its next path and the rule for that path's end;
 * colliders without a follower are ignored, and leaving has no effect.
 */
#include "game/machines/drone/DroneExitTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void DroneExitTrigger::OnTriggerEnter(engine::Collider& other) {
    if (PlayerPathFollower* follower = FindFollower(other)) {
        follower->SetNewPath(_path.Get(), _endOfPathInstruction);
    }
}

void DroneExitTrigger::Reflect(engine::TypeBuilder<DroneExitTrigger>& t) {
    t.Field("_path", &DroneExitTrigger::_path).Required();
    t.Field("_endOfPathInstruction", &DroneExitTrigger::_endOfPathInstruction);
}

CLEARWAY_REGISTER(DroneExitTrigger);

} // namespace game
