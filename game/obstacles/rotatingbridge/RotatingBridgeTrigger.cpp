/*
 * Hands a collider that enters the volume to BrakeOnEntry, together with whether the bridge is
 * closed at that moment, and one that leaves to ForgetOnExit.
 */
#include "game/obstacles/rotatingbridge/RotatingBridgeTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

namespace game {

void RotatingBridgeTrigger::OnTriggerEnter(engine::Collider& other) {
    RotatingBridgeStateManager* rotatingBridge = _rotatingBridge.Get();
    // Each bridge owns its one ClosedState object, so comparing addresses identifies the state; an
    // unset bridge counts as not closed.
    BrakeOnEntry(*this, other, rotatingBridge,
                 rotatingBridge && rotatingBridge->CurrentState() == &rotatingBridge->ClosedState);
}

void RotatingBridgeTrigger::OnTriggerExit(engine::Collider& other) {
    ForgetOnExit(other, _rotatingBridge.Get());
}

void RotatingBridgeTrigger::Reflect(engine::TypeBuilder<RotatingBridgeTrigger>& t) {
    t.Field("_rotatingBridge", &RotatingBridgeTrigger::_rotatingBridge).Required();
}

CLEARWAY_REGISTER(RotatingBridgeTrigger);

} // namespace game
