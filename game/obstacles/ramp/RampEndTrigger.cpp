/*
 * Ends a crossing: gives the vehicle its landing path, lands the player and returns the ramp to
 * the state saved by the start trigger. Leaving the busy state makes later entries return early.
 */
#include "game/obstacles/ramp/RampEndTrigger.h"

#include "engine/physics/Collider.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/ramp/RampStateManager.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void RampEndTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    RampStateManager* ramp = _ramp.Get();
    if (!follower || !ramp || ramp->CurrentState() != &ramp->BusyState) {
        return;
    }
    // A vehicle wrecked in the air is not driving any more: it takes no path and does not land.
    if (!follower->IsStoppedForGood()) {
        // A vehicle that came over the lowered ramp passes through here too, as only the busy
        // state is checked.
        follower->SetNewPath(_landPath.Get(), _endOfPathInstruction);
        if (auto* player = other.GetGameObject().GetComponentInParent<PlayerStateManager>()) {
            player->SwitchState(player->LandState);
        }
    }
    // Kept outside the wreck check, so a wrecked vehicle also unlocks the ramp.
    if (ramp->LastState) {
        ramp->SwitchState(*ramp->LastState);
    }
}

void RampEndTrigger::Reflect(engine::TypeBuilder<RampEndTrigger>& t) {
    t.Field("_ramp", &RampEndTrigger::_ramp).Required();
    t.Field("_landPath", &RampEndTrigger::_landPath).Required();
    t.Field("_endOfPathInstruction", &RampEndTrigger::_endOfPathInstruction);
}

CLEARWAY_REGISTER(RampEndTrigger);

} // namespace game
