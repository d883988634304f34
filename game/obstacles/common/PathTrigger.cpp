/*
 * Gives the configured path and end mode to the vehicle that owns the entering collider. Colliders
 * without a vehicle are ignored, and each further entry sets the path again.
 */
#include "game/obstacles/common/PathTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void PathTrigger::OnTriggerEnter(engine::Collider& other) {
    if (PlayerPathFollower* follower = FindFollower(other)) {
        follower->SetNewPath(_path.Get(), _endOfPathInstruction);
    }
}

void PathTrigger::Reflect(engine::TypeBuilder<PathTrigger>& t) {
    t.Field("_path", &PathTrigger::_path).Required();
    t.Field("_endOfPathInstruction", &PathTrigger::_endOfPathInstruction);
}

CLEARWAY_REGISTER(PathTrigger);

} // namespace game
