#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/obstacles/gatearm/GateArmClosedState.h"
#include "game/obstacles/gatearm/GateArmOpenedState.h"

namespace game {

class PlayerPathFollower;

/// A barrier pole across the road that follows the levers frame by frame: its angle about its local
/// z axis is the lever value mapped between the opening and closing angles, and it blocks only
/// while it lies within ANGLE_THRESHOLD of its closing angle.
class GateArmStateManager : public engine::Component {
public:
    enum class GateArmState { Open = 0, Close = 1 };
    /// Degrees: how close to the closing angle the arm must be to block.
    static constexpr float ANGLE_THRESHOLD = 0.1f;

    GateArmOpenedState OpenedState;
    GateArmClosedState ClosedState;

    /// Also fixes the lever's ends: Open maps 0 to the opening angle, Close maps 0 to the closing one.
    GateArmState _initialState = GateArmState::Open;
    engine::Ref<engine::Transform> _arm;
    float _openingAngle = 70.0f;
    float _closingAngle = 0.0f;

    void SwitchState(GateArmBaseState& state);

    GateArmBaseState* CurrentState() const { return _currentState; }
    float ClosingAngle() const { return _closingAngle; }
    float CurrentAngle() const { return _currentAngle; }
    /// The vehicle held by the brake trigger, or null.
    PlayerPathFollower* GetPlayerPathFollower() const;
    void SetPlayerPathFollower(PlayerPathFollower* follower);

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<GateArmStateManager>& t);

private:
    void LeverMoved(float value);
    /// Sets the angle the value gives and turns the arm; false for a value that is no number.
    bool MoveLeverArm(float value);

    GateArmBaseState* _currentState = nullptr;
    float _currentAngle = 0.0f;
    float _startingAngle = 0.0f;
    float _endingAngle = 0.0f;
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    engine::Subscription _lever3D;
    engine::Subscription _lever2D;
};

} // namespace game
