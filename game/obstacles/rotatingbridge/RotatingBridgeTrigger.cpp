#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

namespace game {

void RotatingBridgeTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerPathFollower* follower = FindFollower(other);
    RotatingBridgeStateManager* rotatingBridge = _rotatingBridge.Get();
    if (!follower || !rotatingBridge || rotatingBridge->CurrentState() != &rotatingBridge->ClosedState) {
        return;
    }
    OnCarBraked.Raise(this);
    follower->DisableFollowing();
    SquishIfPresent(other);
    rotatingBridge->SetPlayerPathFollower(follower);
}

void RotatingBridgeTrigger::OnTriggerExit(engine::Collider& other) {
    if (FindFollower(other) && _rotatingBridge) {
        _rotatingBridge->SetPlayerPathFollower(nullptr);
    }
}

void RotatingBridgeTrigger::Reflect(engine::TypeBuilder<RotatingBridgeTrigger>& t) {
    t.Field("_rotatingBridge", &RotatingBridgeTrigger::_rotatingBridge).Required();
}

CLEARWAY_REGISTER(RotatingBridgeTrigger);

} // namespace game
