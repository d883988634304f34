/*
 * Sends a vehicle on its way once it enters the volume; colliders for which no follower is found
 * are ignored.
 */
#include "game/machines/crane/CraneDropOffTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

void CraneDropOffTrigger::OnTriggerEnter(engine::Collider& other) {
    if (PlayerPathFollower* follower = FindFollower(other)) {
        // The path is replaced before following is enabled, so the vehicle doesn't set off along
        // its old one.
        follower->SetNewPath(_path.Get(), _endOfPathInstruction);
        follower->EnableFollowing();
    }
}

void CraneDropOffTrigger::Reflect(engine::TypeBuilder<CraneDropOffTrigger>& t) {
    t.Field("_path", &CraneDropOffTrigger::_path).Required();
    t.Field("_endOfPathInstruction", &CraneDropOffTrigger::_endOfPathInstruction);
}

CLEARWAY_REGISTER(CraneDropOffTrigger);

} // namespace game
