#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/controls/ControlSubscription.h"
#include "game/obstacles/bridge/BridgeClosedState.h"
#include "game/obstacles/bridge/BridgeOpenedState.h"
#include "game/obstacles/common/ObstacleStateManager.h"

namespace game {

class UIPushButton;
class UIPushButtonOld;

/// A bridge of two halves that lie flat (open) or stand raised (closed), toggled by the push
/// buttons, 3D and 2D alike.
class BridgeStateManager : public ObstacleStateManager<BridgeStateManager, BridgeBaseState> {
public:
    CLEARWAY_NESTED_ENUM(BridgeState, Open, Close);

    BridgeOpenedState OpenedState;
    BridgeClosedState ClosedState;

    BridgeState _initialState = BridgeState::Open;
    engine::Ref<engine::Transform> _leftPart;
    engine::Ref<engine::Transform> _rightPart;
    float _maxRotationAngle = 60.0f;
    float _rotationDuration = 0.1f;

    engine::Transform* LeftPart() const { return _leftPart.Get(); }
    engine::Transform* RightPart() const { return _rightPart.Get(); }
    float MaxRotationAngle() const { return _maxRotationAngle; }
    float RotationDuration() const { return _rotationDuration; }

    /// Starts both halves turning to local x angle `x` over the rotation duration, the shortest way,
    /// left half first; a turn still running on a half is not stopped.
    void RotateHalvesTo(float x);

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<BridgeStateManager>& t);

private:
    void UIPushButton_OnPushButtonPressed(UIPushButton* sender, const engine::EventArgs& args);
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld* sender, const engine::EventArgs& args);

    ControlSubscription _pushButtons;
};

} // namespace game
