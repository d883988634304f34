#include "game/obstacles/ramp/RampStartTrigger.h"

#include "engine/physics/Collider.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/ramp/RampStateManager.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void RampStartTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    RampStateManager* ramp = _ramp.Get();
    if (!follower || !ramp || !ramp->CurrentState()) {
        return;
    }
    RampBaseState* state = ramp->CurrentState();
    // A second collider of a vehicle already on the ramp: locking again would make the lock the
    // state to return to, and the ramp would stay locked for good.
    if (state == &ramp->BusyState) {
        return;
    }
    auto* player = other.GetGameObject().GetComponentInParent<PlayerStateManager>();
    if (state == &ramp->UpState) {
        follower->SetNewPath(_jumpPath.Get(), _endOfPathInstruction);
        if (player) {
            player->SwitchState(player->JumpState);
        }
    } else if (state == &ramp->DownState) {
        follower->SetNewPath(_flatPath.Get(), _endOfPathInstruction);
    }
    ramp->LastState = state;
    ramp->SwitchState(ramp->BusyState);
}

void RampStartTrigger::Reflect(engine::TypeBuilder<RampStartTrigger>& t) {
    t.Field("_ramp", &RampStartTrigger::_ramp).Required();
    t.Field("_jumpPath", &RampStartTrigger::_jumpPath).Required();
    t.Field("_flatPath", &RampStartTrigger::_flatPath).Required();
    t.Field("_endOfPathInstruction", &RampStartTrigger::_endOfPathInstruction);
}

CLEARWAY_REGISTER(RampStartTrigger);

} // namespace game
