#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class BridgeStateManager;
class PlayerPathFollower;

/// Base of the bridge's states.
class BridgeBaseState {
public:
    virtual ~BridgeBaseState() = default;
    virtual void EnterState(BridgeStateManager& bridge) = 0;
    virtual void OnButtonPress(BridgeStateManager& bridge) = 0;
};

/// Halves flat: the road is open; entering releases a held vehicle.
class BridgeOpenedState final : public BridgeBaseState {
public:
    void EnterState(BridgeStateManager& bridge) override;
    void OnButtonPress(BridgeStateManager& bridge) override;
};

/// Halves raised: the road is closed.
class BridgeClosedState final : public BridgeBaseState {
public:
    void EnterState(BridgeStateManager& bridge) override;
    void OnButtonPress(BridgeStateManager& bridge) override;
};

/// A bridge of two halves that lie flat (open) or stand raised (closed), toggled by the push
/// buttons.
class BridgeStateManager : public engine::Component {
public:
    enum class BridgeState { Open = 0, Close = 1 };

    BridgeOpenedState OpenedState;
    BridgeClosedState ClosedState;

    BridgeState _initialState = BridgeState::Open;
    engine::Ref<engine::Transform> _leftPart;
    engine::Ref<engine::Transform> _rightPart;
    float _maxRotationAngle = 60.0f;
    float _rotationDuration = 0.1f;

    void SwitchState(BridgeBaseState& state);

    BridgeBaseState* CurrentState() const { return _currentState; }
    engine::Transform* LeftPart() const { return _leftPart.Get(); }
    engine::Transform* RightPart() const { return _rightPart.Get(); }
    float MaxRotationAngle() const { return _maxRotationAngle; }
    float RotationDuration() const { return _rotationDuration; }
    PlayerPathFollower* GetPlayerPathFollower() const { return _playerPathFollower.Get(); }
    void SetPlayerPathFollower(PlayerPathFollower* follower) { _playerPathFollower.Reset(follower); }

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<BridgeStateManager>& t);

private:
    void PushButtonPressed();

    BridgeBaseState* _currentState = nullptr;
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Subscription _pushButton3D;
    engine::Subscription _pushButton2D;
};

} // namespace game
