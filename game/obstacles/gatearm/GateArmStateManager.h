#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/controls/ControlSubscription.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/gatearm/GateArmClosedState.h"
#include "game/obstacles/gatearm/GateArmOpenedState.h"

namespace game {

class UILever;
class UILeverOld;
struct OnLeverPushedEventArgs;
struct OnSliderValueChangedEventArgs;

/// A barrier pole across the road that follows the levers, 3D and 2D alike, frame by frame: its
/// angle about its local z axis is the lever value mapped between the opening and closing angles,
/// and it blocks only while it lies within ANGLE_THRESHOLD of its closing angle.
class GateArmStateManager : public ObstacleStateManager<GateArmStateManager, GateArmBaseState> {
public:
    CLEARWAY_NESTED_ENUM(GateArmState, Open, Close);
    /// Degrees: how close to the closing angle the arm must be to block.
    static constexpr float ANGLE_THRESHOLD = 0.1f;

    GateArmOpenedState OpenedState;
    GateArmClosedState ClosedState;

    /// Also fixes the lever's ends: Open maps 0 to the opening angle, Close maps 0 to the closing one.
    GateArmState _initialState = GateArmState::Open;
    engine::Ref<engine::Transform> _arm;
    float _openingAngle = 70.0f;
    float _closingAngle = 0.0f;

    float ClosingAngle() const { return _closingAngle; }
    /// The arm's angle as last set from a lever.
    float CurrentAngle() const { return _currentAngle; }

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<GateArmStateManager>& t);

private:
    void UILever_OnLeverPushed(UILever* sender, const OnLeverPushedEventArgs& args);
    void UILeverOld_OnSliderValueChanged(UILeverOld* sender, const OnSliderValueChangedEventArgs& args);
    /// Sets the angle the value gives and turns the arm; false for a value that is no number.
    bool MoveLeverArm(float value);
    void LeverMoved(float value);

    float _currentAngle = 0.0f;
    float _startingAngle = 0.0f;
    float _endingAngle = 0.0f;
    ControlSubscription _levers;
};

} // namespace game
