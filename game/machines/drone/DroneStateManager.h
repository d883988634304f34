#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "game/controls/ControlSubscription.h"
#include "game/machines/drone/DroneEmptyState.h"
#include "game/machines/drone/DroneLoadedState.h"
#include "game/machines/drone/DroneLoadingState.h"
#include "game/machines/drone/DroneUnloadingState.h"
#include "game/obstacles/common/ObstacleStateManager.h"

#include <functional>

namespace game {

class IPickable;
class UIPushButton;
class UIPushButtonOld;

/// A flying road section. The vehicle drives onto its road part, where the entry trigger stops it
/// and the drone takes it on board; the player flies the drone along its own path with the steering
/// wheel (DronePathFollower) and presses the push button to let the vehicle drive off.
///
/// The vehicle drives off along `_path` only when the road part lines up with it (the vehicle lies
/// within `_alignmentTolerance` of that path). Released anywhere else it drives straight ahead along
/// `_driveOffPath`, a path of the road part itself, off the deck: handing it `_path` there would
/// put it on the road from wherever the drone happens to be.
class DroneStateManager : public ObstacleStateManager<DroneStateManager, DroneBaseState> {
public:
    DroneEmptyState EmptyState;
    DroneLoadingState LoadingState;
    DroneLoadedState LoadedState;
    DroneUnloadingState UnloadingState;

    engine::Ref<engine::Transform> _enteringRoadBar;
    engine::Ref<engine::Transform> _exitingRoadBar;
    float _upScale = 1.0f;
    float _downScale = 0.1f;
    float _scaleDuration = 0.5f;
    /// Seconds from the vehicle's release until the drone takes a vehicle again.
    float _approximateUnloadingDelay = 1.5f;
    engine::Ref<engine::Transform> _roadPart;
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;
    engine::Ref<engine::SplinePath> _driveOffPath;
    float _alignmentTolerance = 1.0f;

    engine::Transform* EnteringRoadBar() const { return _enteringRoadBar.Get(); }
    engine::Transform* ExitingRoadBar() const { return _exitingRoadBar.Get(); }
    float UpScale() const { return _upScale; }
    float DownScale() const { return _downScale; }
    float ScaleDuration() const { return _scaleDuration; }
    float ApproximateUnloadingDelay() const { return _approximateUnloadingDelay; }
    engine::Transform* RoadPart() const { return _roadPart.Get(); }
    engine::SplinePath* Path() const { return _path.Get(); }
    engine::PathEndMode EndOfPathInstruction() const { return _endOfPathInstruction; }

    /// The load record, empty while nothing is on board.
    engine::Rigidbody* ObjToAttachRigidbody() const { return _objToAttachRigidbody.Get(); }
    void SetObjToAttachRigidbody(engine::Rigidbody* body) { _objToAttachRigidbody.Reset(body); }
    IPickable* Pickable() const;
    void SetPickable(IPickable* pickable);
    /// Forgets the vehicle: follower, body and pickable.
    void ClearLoad();

    /// Tweens a bar's local Y scale to `scale` over the scale duration; `onComplete` runs when it
    /// gets there. Without the bar, `onComplete` runs at once so that the drone never stalls.
    void ScaleBar(engine::Transform* bar, float scale, std::function<void()> onComplete = {});

    /// Loading: the body stops being simulated (gravity off, kinematic), its flags kept for the
    /// release; the vehicle is picked and fixed to the road part, facing along it.
    void TakeOnBoard();
    /// The release step: when a vehicle is on board, it is let go with its own physics back and
    /// drives off (along `_path` when aligned, else off the deck); the drone is empty again after
    /// the unloading delay in every case.
    void Release();
    /// True when the carried vehicle lies within the tolerance of `_path`.
    bool IsAlignedWithPath() const;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<DroneStateManager>& t);

private:
    void UIPushButton_OnPushButtonPressed(UIPushButton* sender, const engine::EventArgs& args);
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld* sender, const engine::EventArgs& args);
    void ButtonPressed();

    engine::Ref<engine::Rigidbody> _objToAttachRigidbody;
    engine::Ref<engine::Component> _pickable;
    bool _carriedUsedGravity = true;
    bool _carriedWasKinematic = false;
    ControlSubscription _pushButtons;
};

} // namespace game
