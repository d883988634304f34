#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/physics/RaycastHit.h"
#include "game/controls/ControlSubscription.h"
#include "game/machines/crane/CraneDropOffState.h"
#include "game/machines/crane/CraneEmptyState.h"
#include "game/machines/crane/CraneLoadedState.h"
#include "game/machines/crane/CranePickUpState.h"
#include "game/obstacles/common/ObstacleStateManager.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
}

namespace game {

class CraneClawAnimation;
class CraneClawVisualEffect;
class IPickable;
class PickableSetting;
class UIPushButton;
class UIPushButtonOld;

/// The crane beside the road: the push buttons (3D and 2D) pick whatever pickable lies under the
/// claw — the vehicle or a rock — and drop it again; the steering wheel swings it (CraneMovement).
/// Sits on the object that swings; the claw bar and the claw are its direct children.
class CraneStateManager : public ObstacleStateManager<CraneStateManager, CraneBaseState> {
public:
    CraneEmptyState EmptyState;
    CranePickUpState PickUpState;
    CraneLoadedState LoadedState;
    CraneDropOffState DropOffState;

    /// Origin of the downward ray and the carry point a load hangs from.
    engine::Ref<engine::Transform> _raycastPoint;
    float _rayDistance = 1.0f;
    /// Only for drawing the ray while authoring.
    glm::vec4 _rayColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    /// The claw's travel down and back up together.
    float _approximatePickUpDuration = 0.5f;
    /// From a drop until the crane picks again; also what the dropped object's Drop is given.
    float _approximateDropDuration = 1.0f;
    /// Stretched along its local Y: its art spans one unit from its pivot towards the claw.
    engine::Ref<engine::Transform> _clawBar;
    engine::Ref<engine::Transform> _claw;
    float _clawYRotation = 0.0f;
    float _pickedObjYRotation = 0.0f;
    float _clawOffset = 0.14f;
    engine::Ref<CraneClawAnimation> _craneClawAnimation;
    engine::Ref<CraneClawVisualEffect> _craneClawVisualEffect;

    engine::Transform* RaycastPoint() const { return _raycastPoint.Get(); }
    float RayDistance() const { return _rayDistance; }
    float ApproximatePickUpDuration() const { return _approximatePickUpDuration; }
    float ApproximateDropDuration() const { return _approximateDropDuration; }
    engine::Transform* ClawBar() const { return _clawBar.Get(); }
    engine::Transform* Claw() const { return _claw.Get(); }
    float ClawYRotation() const { return _clawYRotation; }
    float PickedObjYRotation() const { return _pickedObjYRotation; }
    float ClawOffset() const { return _clawOffset; }
    CraneClawAnimation* GetCraneClawAnimation() const { return _craneClawAnimation.Get(); }
    CraneClawVisualEffect* GetCraneClawVisualEffect() const { return _craneClawVisualEffect.Get(); }

    /// The crane's downward ray from the carry point, against every layer but "Ignore Raycast".
    bool CastRay(engine::RaycastHit& hit) const;

    // ---- the load, empty while the crane is empty ----
    /// The picked object's protocol (on its root); null when nothing is held or it is gone.
    IPickable* Pickable() const;
    void SetPickable(engine::Component* pickable) { _pickable.Reset(pickable); }
    PickableSetting* GetPickableSetting() const;
    void SetPickableSetting(PickableSetting* setting);
    /// The root object of what the ray hit.
    engine::Transform* ObjToPickTransform() const { return _objToPickTransform.Get(); }
    void SetObjToPickTransform(engine::Transform* t) { _objToPickTransform.Reset(t); }
    engine::Rigidbody* ObjToPickRigidbody() const;
    void SetObjToPickRigidbody(engine::Rigidbody* body);
    /// The object of the collider the ray hit (may be a child of the root).
    engine::GameObject* PickedObj() const { return _pickedObj.Get(); }
    void SetPickedObj(engine::GameObject* object) { _pickedObj.Reset(object); }
    /// The layer number PickedObj had when picked ("Default" when nothing is held).
    int PickedObjLayerMask() const { return _pickedObjLayerMask; }
    void SetPickedObjLayerMask(int layer) { _pickedObjLayerMask = layer; }
    glm::vec3 TargetHitPoint() const { return _targetHitPoint; }
    void SetTargetHitPoint(const glm::vec3& p) { _targetHitPoint = p; }
    /// Forgets the load (after a drop).
    void ClearLoad();

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CraneStateManager>& t);

private:
    void UIPushButton_OnPushButtonPressed(UIPushButton* sender, const engine::EventArgs& args);
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld* sender, const engine::EventArgs& args);

    ControlSubscription _pushButtons;
    engine::Ref<engine::Component> _pickable;
    engine::Ref<PickableSetting> _pickableSetting;
    engine::Ref<engine::Transform> _objToPickTransform;
    engine::Ref<engine::Rigidbody> _objToPickRigidbody;
    engine::Ref<engine::GameObject> _pickedObj;
    int _pickedObjLayerMask = 0;
    glm::vec3 _targetHitPoint{0.0f};
};

} // namespace game
