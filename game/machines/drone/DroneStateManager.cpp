/*
 * Carries out what the drone's states ask for: moving the bars, taking a vehicle on board and
 * letting it go. The load is three references (follower, body and pickable) that TakeOnBoard and
 * Release work on and ClearLoad empties together. TakeOnBoard saves the body's physics flags and
 * Release puts them back, so a release relies on the boarding before it. Push-button events of
 * both kinds end in ButtonPressed, which leaves the reaction to the current state.
 */
#include "game/machines/drone/DroneStateManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/controls/ControlEvents.h"
#include "game/machines/IPickable.h"
#include "game/player/PlayerPathFollower.h"

#include <glm/glm.hpp>

namespace game {

IPickable* DroneStateManager::Pickable() const {
    // Cross-casts from the stored component to the interface; the result is null when nothing is
    // stored.
    return dynamic_cast<IPickable*>(_pickable.Get());
}

void DroneStateManager::SetPickable(IPickable* pickable) {
    // The reference holds a component, so an IPickable that is not also one casts to null and is
    // stored as none.
    _pickable.Reset(dynamic_cast<engine::Component*>(pickable));
}

void DroneStateManager::ClearLoad() {
    SetPlayerPathFollower(nullptr);
    _objToAttachRigidbody.Reset();
    _pickable.Reset();
}

void DroneStateManager::ScaleBar(engine::Transform* bar, float scale, std::function<void()> onComplete) {
    if (!bar) {
        // The default callback is an empty std::function, which throws when called, hence the
        // check here and below.
        if (onComplete) {
            onComplete();
        }
        return;
    }
    engine::TweenHandle tween = engine::Tweens::ScaleLocalY(*bar, scale, _scaleDuration);
    if (onComplete) {
        tween.OnComplete(std::move(onComplete));
    }
}

void DroneStateManager::TakeOnBoard() {
    engine::Rigidbody* body = _objToAttachRigidbody.Get();
    if (body) {
        // Both flags are read before the setters change them, because Release restores exactly
        // these values. Running this twice for one load would record the carried settings instead
        // of the vehicle's own.
        _carriedUsedGravity = body->UseGravity();
        _carriedWasKinematic = body->IsKinematic();
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
    if (IPickable* pickable = Pickable()) {
        pickable->Pick(0.0f);
    }
    engine::Transform* roadPart = _roadPart.Get();
    if (body && roadPart) {
        engine::Transform& carried = body->GetTransform();
        carried.SetParent(roadPart, true);
        // Read after parenting, so the position is in the road part's space. A vehicle at local
        // (0.4, 0.7, -1.2) ends at (0.4, 0, -1.2): it keeps its place on the deck and only its
        // height is reset.
        glm::vec3 local = carried.LocalPosition();
        carried.SetLocalPosition({local.x, 0.0f, local.z});
        carried.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
}

bool DroneStateManager::IsAlignedWithPath() const {
    engine::Rigidbody* body = _objToAttachRigidbody.Get();
    engine::SplinePath* path = _path.Get();
    if (!body || !path) {
        return false;
    }
    glm::vec3 at = body->GetTransform().Position();
    // The distance is three-dimensional, so height counts too. With the default tolerance of 1, an
    // offset of (0.3, 0, 0.4) has length 0.5 and is aligned, while (0, 1.5, 0) is not.
    return glm::length(path->GetClosestPointOnPath(at) - at) <= _alignmentTolerance;
}

void DroneStateManager::Release() {
    PlayerPathFollower* follower = GetPlayerPathFollower();
    if (follower) {
        // Decided while the body is still on the road part and before ClearLoad, since a missing
        // body counts as not aligned.
        bool aligned = IsAlignedWithPath();
        if (engine::Rigidbody* body = _objToAttachRigidbody.Get()) {
            body->GetTransform().SetParent(nullptr, true);
            body->SetUseGravity(_carriedUsedGravity);
            body->SetKinematic(_carriedWasKinematic);
        }
        if (IPickable* pickable = Pickable()) {
            pickable->Drop(0.0f);
        }
        if (aligned) {
            follower->SetNewPath(_path.Get(), _endOfPathInstruction);
        } else {
            follower->SetNewPath(_driveOffPath.Get(), engine::PathEndMode::Stop);
        }
        // Enabled after the path is set, so that the follower sets off on the new path.
        follower->EnableFollowing();
        // With the load emptied, a repeated call finds no follower and goes straight to the
        // delayed switch.
        ClearLoad();
    }
    DelayedSwitchState(EmptyState, _approximateUnloadingDelay);
}

void DroneStateManager::OnFirstFrame() {
    // Entered before the subscription, so that a press finds a current state.
    SwitchState(EmptyState);
    _pushButtons = ControlEvents::PushButtons(*this, &DroneStateManager::UIPushButton_OnPushButtonPressed,
                                              &DroneStateManager::UIPushButtonOld_OnPushButtonClicked);
}

void DroneStateManager::UIPushButton_OnPushButtonPressed(UIPushButton*, const engine::EventArgs&) {
    ButtonPressed();
}

void DroneStateManager::UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*, const engine::EventArgs&) {
    ButtonPressed();
}

void DroneStateManager::ButtonPressed() {
    if (DroneBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void DroneStateManager::OnDestroy() {
    if (engine::Transform* bar = _enteringRoadBar.Get()) {
        // The unloading state's completion callback refers to this manager, so a bar's tween must
        // not run on after the manager is destroyed.
        engine::Tweens::Kill(*bar);
    }
    if (engine::Transform* bar = _exitingRoadBar.Get()) {
        engine::Tweens::Kill(*bar);
    }
    _pushButtons.Reset();
}

void DroneStateManager::Reflect(engine::TypeBuilder<DroneStateManager>& t) {
    t.Field("_enteringRoadBar", &DroneStateManager::_enteringRoadBar).Required();
    t.Field("_exitingRoadBar", &DroneStateManager::_exitingRoadBar).Required();
    t.Field("_upScale", &DroneStateManager::_upScale).Range(0, 100);
    t.Field("_downScale", &DroneStateManager::_downScale).Range(0, 100);
    t.Field("_scaleDuration", &DroneStateManager::_scaleDuration).Range(0, 60);
    t.Field("_approximateUnloadingDelay", &DroneStateManager::_approximateUnloadingDelay).Range(0, 60);
    t.Field("_roadPart", &DroneStateManager::_roadPart).Required();
    t.Field("_path", &DroneStateManager::_path).Required();
    t.Field("_endOfPathInstruction", &DroneStateManager::_endOfPathInstruction);
    t.Field("_driveOffPath", &DroneStateManager::_driveOffPath).Required();
    t.Field("_alignmentTolerance", &DroneStateManager::_alignmentTolerance).Range(0, 100);
}

CLEARWAY_REGISTER(DroneStateManager);

} // namespace game
