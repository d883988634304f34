/*
 * Passes entries and exits to the shared brake helpers, with the arm as holder of the vehicle and
 * its closed state as the blocking condition.
 */
#include "game/obstacles/gatearm/GateArmTrigger.h"

#include "game/obstacles/common/ObstacleUtils.h"
#include "game/obstacles/gatearm/GateArmStateManager.h"

namespace game {

void GateArmTrigger::OnTriggerEnter(engine::Collider& other) {
    GateArmStateManager* gateArm = _gateArm.Get();
    // The pointer is tested first; without an arm, blocking is false and nothing brakes.
    BrakeOnEntry(*this, other, gateArm, gateArm && gateArm->CurrentState() == &gateArm->ClosedState);
}

void GateArmTrigger::OnTriggerExit(engine::Collider& other) {
    ForgetOnExit(other, _gateArm.Get());
}

void GateArmTrigger::Reflect(engine::TypeBuilder<GateArmTrigger>& t) {
    t.Field("_gateArm", &GateArmTrigger::_gateArm).Required();
}

CLEARWAY_REGISTER(GateArmTrigger);

} // namespace game
