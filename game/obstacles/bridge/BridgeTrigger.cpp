#include "game/obstacles/bridge/BridgeTrigger.h"

#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void BridgeTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    BridgeStateManager* bridge = _bridge.Get();
    if (!follower || !bridge || bridge->CurrentState() != &bridge->ClosedState) {
        return;
    }
    OnCarBraked.Raise(this);
    follower->DisableFollowing();
    SquishIfPresent(other);
    bridge->SetPlayerPathFollower(follower);
}

void BridgeTrigger::OnTriggerExit(engine::Collider& other) {
    if (FindFollower(other) && _bridge) {
        _bridge->SetPlayerPathFollower(nullptr);
    }
}

void BridgeTrigger::Reflect(engine::TypeBuilder<BridgeTrigger>& t) {
    t.Field("_bridge", &BridgeTrigger::_bridge).Required();
}

CLEARWAY_REGISTER(BridgeTrigger);

} // namespace game
