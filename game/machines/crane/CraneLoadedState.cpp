/*
 * Shows each tick whether the claw is over the drop-off zone and, on a press, undoes the pick-up.
 * The release detaches the load, gives it back to physics, tells it that it is falling and
 * restores its layer, then clears the crane's references and switches state.
 */
#include "game/machines/crane/CraneLoadedState.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/ConstUtils.h"
#include "game/machines/IPickable.h"
#include "game/machines/crane/CraneClawAnimation.h"
#include "game/machines/crane/CraneClawVisualEffect.h"
#include "game/machines/crane/CraneStateManager.h"

namespace game {

void CraneLoadedState::EnterState(CraneStateManager&) {}

void CraneLoadedState::UpdateState(CraneStateManager& crane) {
    engine::RaycastHit hit;
    // The tag is checked on the hit collider's own object, not on its root.
    _canDropOff = crane.CastRay(hit) && hit.collider &&
                  hit.collider->GetGameObject().CompareTag(ConstUtils::CRANE_DROP_OFF);
    if (CraneClawVisualEffect* fan = crane.GetCraneClawVisualEffect()) {
        _canDropOff ? fan->ChangeColorToSelected() : fan->ChangeColorToDeselected();
    }
}

void CraneLoadedState::OnButtonPress(CraneStateManager& crane) {
    // Whatever _canDropOff says: it only colours the fan. A load let go off the road meets its own
    // road check.
    if (CraneClawAnimation* animation = crane.GetCraneClawAnimation()) {
        animation->OpenClaw();
    }
    engine::Rigidbody* body = crane.ObjToPickRigidbody();
    // The body's transform comes first; the stored one serves loads without a rigid body.
    engine::Transform* load = body ? &body->GetTransform() : crane.ObjToPickTransform();
    if (load) {
        load->SetParent(nullptr, true);
    }
    if (body) {
        // Gravity is on before the body stops being kinematic, so it falls from its first dynamic
        // step.
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
    if (IPickable* pickable = crane.Pickable()) {
        // The drop-off state waits for this same duration before the crane can pick again.
        pickable->Drop(crane.ApproximateDropDuration());
    }
    if (engine::GameObject* picked = crane.PickedObj()) {
        // Undoes the ignore-raycast layer set at the end of the lift, so rays can find the object
        // again.
        picked->SetLayer(crane.PickedObjLayerMask());
    }
    // Only after the last use of the load above, since those steps read it from the crane.
    crane.ClearLoad();
    crane.SwitchState(crane.DropOffState);
}

} // namespace game
