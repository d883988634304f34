/*
 * Looks for a load under the claw each tick and, on a press, hands it over to the pick-up state.
 * UpdateState stores the hit and colours the fan; OnButtonPress works from that stored hit without
 * casting again. All that the later states need to carry and release the load is written into the
 * crane before the switch.
 */
#include "game/machines/crane/CraneEmptyState.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/machines/IPickable.h"
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneClawVisualEffect.h"
#include "game/machines/crane/CraneStateManager.h"

#include <fmt/core.h>

namespace game {

namespace {
engine::GameObject& RootOf(engine::Collider& collider) {
    return collider.GetGameObject().GetTransform().Root().GetGameObject();
}
} // namespace

void CraneEmptyState::EnterState(CraneStateManager&) {}

void CraneEmptyState::UpdateState(CraneStateManager& crane) {
    engine::RaycastHit hit;
    bool any = crane.CastRay(hit) && hit.collider;
    // Reset to null on a miss, so a press can't act on an earlier hit.
    _hitCollider.Reset(any ? hit.collider : nullptr);
    _hitPoint = hit.point;
    // Only an IPickable on the root counts: a machine carries whole objects.
    _canPickUp = any && RootOf(*hit.collider).GetComponent<IPickable>() != nullptr;
    if (CraneClawVisualEffect* fan = crane.GetCraneClawVisualEffect()) {
        _canPickUp ? fan->ChangeColorToSelected() : fan->ChangeColorToDeselected();
    }
}

void CraneEmptyState::OnButtonPress(CraneStateManager& crane) {
    engine::Collider* collider = _hitCollider.Get();
    if (!_canPickUp || !collider) {
        return;
    }
    // The root and its pickable are looked up again, because the hierarchy may have changed since
    // the last tick's ray.
    engine::GameObject& root = RootOf(*collider);
    auto* pickable = root.GetComponent<IPickable>();
    if (!pickable) {
        return;
    }
    crane.SetTargetHitPoint(_hitPoint);
    // The object with the hit collider, which may be a child of the root. Its layer is the one
    // changed and restored, while the root is what gets moved.
    crane.SetPickedObj(&collider->GetGameObject());
    crane.SetObjToPickTransform(&root.GetTransform());
    auto* body = root.GetComponent<engine::Rigidbody>();
    crane.SetObjToPickRigidbody(body);
    // IPickable is not itself a Component, so the cast crosses over to the component side of the
    // same object.
    crane.SetPickable(dynamic_cast<engine::Component*>(pickable));
    auto* setting = collider->GetGameObject().GetComponentInParent<PickableSetting>();
    if (!setting || !setting->PickableSettingsSo()) {
        engine::Log::Warning(
            fmt::format("'{}' has no pickable settings: it hangs right at the claw", root.Name()));
    }
    crane.SetPickableSetting(setting);
    // Saved now because the end of the lift overwrites the layer; the loaded state puts it back on
    // release.
    crane.SetPickedObjLayerMask(collider->GetGameObject().Layer());
    if (body) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
    pickable->Pick(0.0f);
    // Comes last: the pick-up state's EnterState reads the hit point stored above.
    crane.SwitchState(crane.PickUpState);
}

} // namespace game
