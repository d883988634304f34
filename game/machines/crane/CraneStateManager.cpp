/*
 * Passes each tick and button press to the crane's current state and keeps the load and settings
 * that the states reach through the manager handed to them. The first frame enters EmptyState and
 * then subscribes to the 3D and 2D push buttons. CastRay looks for something to pick, the setters
 * store what was found, and ClearLoad forgets it. Destruction stops the claw's tweens and ends the
 * subscription.
 */
#include "game/machines/crane/CraneStateManager.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/controls/ControlEvents.h"
#include "game/machines/IPickable.h"
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneClawAnimation.h"
#include "game/machines/crane/CraneClawVisualEffect.h"

namespace game {

// The ray runs down the world's Y axis whatever way the crane is turned, and starts at the crane's
// own position when no raycast point is set.
bool CraneStateManager::CastRay(engine::RaycastHit& hit) const {
    glm::vec3 origin = _raycastPoint ? _raycastPoint->Position() : GetTransform().Position();
    return engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), _rayDistance, hit);
}

// The load is stored as a Component reference and IPickable is reached by a cast on each call, so
// the result is null for an empty reference or a component without that interface.
IPickable* CraneStateManager::Pickable() const {
    return dynamic_cast<IPickable*>(_pickable.Get());
}

PickableSetting* CraneStateManager::GetPickableSetting() const {
    return _pickableSetting.Get();
}

void CraneStateManager::SetPickableSetting(PickableSetting* setting) {
    _pickableSetting.Reset(setting);
}

engine::Rigidbody* CraneStateManager::ObjToPickRigidbody() const {
    return _objToPickRigidbody.Get();
}

void CraneStateManager::SetObjToPickRigidbody(engine::Rigidbody* body) {
    _objToPickRigidbody.Reset(body);
}

void CraneStateManager::ClearLoad() {
    _targetHitPoint = glm::vec3(0.0f);
    _pickedObj.Reset();
    _pickable.Reset();
    _pickableSetting.Reset();
    _objToPickTransform.Reset();
    _objToPickRigidbody.Reset();
    // The layer is a plain number that no reference reset would clear, so the last load's layer
    // would stay behind without this.
    _pickedObjLayerMask = engine::Layers::NameToLayer("Default");
}

void CraneStateManager::OnFirstFrame() {
    // Entered before the buttons are subscribed, so the first press already finds a state to
    // handle it.
    SwitchState(EmptyState);
    _pushButtons = ControlEvents::PushButtons(*this, &CraneStateManager::UIPushButton_OnPushButtonPressed,
                                              &CraneStateManager::UIPushButtonOld_OnPushButtonClicked);
}

void CraneStateManager::OnTick() {
    if (CraneBaseState* state = CurrentState()) {
        state->UpdateState(*this);
    }
}

void CraneStateManager::UIPushButton_OnPushButtonPressed(UIPushButton*, const engine::EventArgs&) {
    if (CraneBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void CraneStateManager::UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*, const engine::EventArgs&) {
    if (CraneBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void CraneStateManager::OnDestroy() {
    // Killed, not completed: a crane removed mid-sequence neither grabs nor finishes the lift.
    if (auto* claw = _claw.Get()) {
        engine::Tweens::Kill(*claw);
    }
    if (auto* bar = _clawBar.Get()) {
        engine::Tweens::Kill(*bar);
    }
    // The handlers are bound to this object, so the subscription ends with it.
    _pushButtons.Reset();
}

// Only the authored settings are registered; the load is runtime data and is left out.
void CraneStateManager::Reflect(engine::TypeBuilder<CraneStateManager>& t) {
    t.Field("_raycastPoint", &CraneStateManager::_raycastPoint).Required();
    t.Field("_rayDistance", &CraneStateManager::_rayDistance).Range(0, 1000);
    t.Field("_rayColor", &CraneStateManager::_rayColor);
    t.Field("_approximatePickUpDuration", &CraneStateManager::_approximatePickUpDuration).Range(0, 60);
    t.Field("_approximateDropDuration", &CraneStateManager::_approximateDropDuration).Range(0, 60);
    t.Field("_clawBar", &CraneStateManager::_clawBar).Required();
    t.Field("_claw", &CraneStateManager::_claw).Required();
    t.Field("_clawYRotation", &CraneStateManager::_clawYRotation).Range(-360, 360);
    t.Field("_pickedObjYRotation", &CraneStateManager::_pickedObjYRotation).Range(-360, 360);
    t.Field("_clawOffset", &CraneStateManager::_clawOffset).Range(-100, 100);
    t.Field("_craneClawAnimation", &CraneStateManager::_craneClawAnimation).Required();
    t.Field("_craneClawVisualEffect", &CraneStateManager::_craneClawVisualEffect).Required();
}

CLEARWAY_REGISTER(CraneStateManager);

} // namespace game
