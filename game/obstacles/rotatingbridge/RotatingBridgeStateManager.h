#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/controls/ControlSubscription.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeClosedState.h"
#include "game/obstacles/rotatingbridge/RotatingBridgeOpenedState.h"

namespace game {

class UILever;
class UILeverOld;
struct OnLeverPushedEventArgs;
struct OnSliderValueChangedEventArgs;

/// A road section that turns about its own vertical axis with the levers, 3D and 2D alike, frame by
/// frame: its angle is the lever value mapped between the opening and closing angles, and it carries
/// the vehicle only while it lies within ANGLE_THRESHOLD of its opening angle. The component turns
/// its own object.
class RotatingBridgeStateManager
    : public ObstacleStateManager<RotatingBridgeStateManager, RotatingBridgeBaseState> {
public:
    CLEARWAY_NESTED_ENUM(RotatingBridgeState, Open, Close);
    /// Degrees: how close to the opening angle the section must be to let the vehicle across.
    static constexpr float ANGLE_THRESHOLD = 0.1f;

    RotatingBridgeOpenedState OpenedState;
    RotatingBridgeClosedState ClosedState;

    /// Also fixes the lever's ends: Open maps 0 to the opening angle, Close maps 0 to the closing one.
    RotatingBridgeState _initialState = RotatingBridgeState::Open;
    float _openingAngle = 0.0f;
    float _closingAngle = 0.0f;

    float OpeningAngle() const { return _openingAngle; }
    /// The section's angle as last set from a lever.
    float CurrentAngle() const { return _currentAngle; }

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RotatingBridgeStateManager>& t);

private:
    void UILever_OnLeverPushed(UILever* sender, const OnLeverPushedEventArgs& args);
    void UILeverOld_OnSliderValueChanged(UILeverOld* sender, const OnSliderValueChangedEventArgs& args);
    /// Sets the angle the value gives and turns the section; false for a value that is no number.
    bool MoveLeverArm(float value);
    void LeverMoved(float value);

    float _currentAngle = 0.0f;
    float _startingAngle = 0.0f;
    float _endingAngle = 0.0f;
    ControlSubscription _levers;
};

} // namespace game
