#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeClosedState.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeOpenedState.h"

namespace game {

class PlayerPathFollower;

/// A road section that turns about its own vertical axis with the levers, frame by frame: its angle
/// is the lever value mapped between the opening and closing angles, and it carries the vehicle only
/// while it lies within ANGLE_THRESHOLD of its opening angle. The component turns its own object.
class RotatingBridgeStateManager : public engine::Component {
public:
    enum class RotatingBridgeState { Open = 0, Close = 1 };
    /// Degrees: how close to the opening angle the section must be to let the vehicle across.
    static constexpr float ANGLE_THRESHOLD = 0.1f;

    RotatingBridgeOpenedState OpenedState;
    RotatingBridgeClosedState ClosedState;

    /// Also fixes the lever's ends: Open maps 0 to the opening angle, Close maps 0 to the closing one.
    RotatingBridgeState _initialState = RotatingBridgeState::Open;
    float _openingAngle = 0.0f;
    float _closingAngle = 0.0f;

    void SwitchState(RotatingBridgeBaseState& state);

    RotatingBridgeBaseState* CurrentState() const { return _currentState; }
    float OpeningAngle() const { return _openingAngle; }
    float CurrentAngle() const { return _currentAngle; }
    /// The vehicle held by the brake trigger, or null.
    PlayerPathFollower* GetPlayerPathFollower() const;
    void SetPlayerPathFollower(PlayerPathFollower* follower);

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RotatingBridgeStateManager>& t);

private:
    void LeverMoved(float value);
    /// Sets the angle the value gives and turns the section; false for a value that is no number.
    bool MoveLeverArm(float value);

    RotatingBridgeBaseState* _currentState = nullptr;
    float _currentAngle = 0.0f;
    float _startingAngle = 0.0f;
    float _endingAngle = 0.0f;
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Subscription _lever3D;
    engine::Subscription _lever2D;
};

} // namespace game
