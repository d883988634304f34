#include "game/obstacles/gatearm/GateArmTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"

namespace game {

void GateArmTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    GateArmStateManager* gateArm = _gateArm.Get();
    if (!follower || !gateArm || gateArm->CurrentState() != &gateArm->ClosedState) {
        return;
    }
    OnCarBraked.Raise(this);
    follower->DisableFollowing();
    SquishIfPresent(other);
    gateArm->SetPlayerPathFollower(follower);
}

void GateArmTrigger::OnTriggerExit(engine::Collider& other) {
    if (FindFollower(other) && _gateArm) {
        _gateArm->SetPlayerPathFollower(nullptr);
    }
}

void GateArmTrigger::Reflect(engine::TypeBuilder<GateArmTrigger>& t) {
    t.Field("_gateArm", &GateArmTrigger::_gateArm).Required();
}

CLEARWAY_REGISTER(GateArmTrigger);

} // namespace game
