/*
 * Turns a lever value into an angle about the vertical axis and lets the current state judge the
 * result. OnFirstFrame settles which angle each lever end stands for and enters the initial state
 * before it subscribes to both kinds of lever. The two handlers meet in LeverMoved, which turns
 * the object first and tells the state second.
 */
#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

#include "game/controls/ControlEvents.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void RotatingBridgeStateManager::OnFirstFrame() {
    // The lever's ends follow the initial state; the section keeps its authored pose until the first
    // lever event.
    bool open = _initialState == RotatingBridgeState::Open;
    // With opening 0 and closing 90, a bridge that begins as Close gets 90 as its start and 0 as
    // its end.
    _startingAngle = open ? _openingAngle : _closingAngle;
    _endingAngle = open ? _closingAngle : _openingAngle;
    EnterInitialState(_initialState, {&OpenedState, &ClosedState});
    _levers = ControlEvents::Levers(*this, &RotatingBridgeStateManager::UILever_OnLeverPushed,
                                    &RotatingBridgeStateManager::UILeverOld_OnSliderValueChanged);
}

void RotatingBridgeStateManager::UILever_OnLeverPushed(UILever*, const OnLeverPushedEventArgs& args) {
    LeverMoved(args.leverValue);
}

void RotatingBridgeStateManager::UILeverOld_OnSliderValueChanged(UILeverOld*,
                                                                 const OnSliderValueChangedEventArgs& args) {
    LeverMoved(args.sliderValue);
}

void RotatingBridgeStateManager::LeverMoved(float value) {
    RotatingBridgeBaseState* state = CurrentState();
    // The angle must be set before the state is told, because the state reads it back through
    // CurrentAngle.
    if (state && MoveLeverArm(value)) {
        state->OnLeverMoved(*this);
    }
}

bool RotatingBridgeStateManager::MoveLeverArm(float value) {
    // A false result leaves the transform as it was, and LeverMoved then skips the state too.
    if (!LeverAngle(value, _startingAngle, _endingAngle, _currentAngle)) {
        return false;
    }
    GetTransform().SetLocalEulerAngles({0.0f, _currentAngle, 0.0f});
    return true;
}

void RotatingBridgeStateManager::OnDestroy() {
    _levers.Reset();
}

void RotatingBridgeStateManager::Reflect(engine::TypeBuilder<RotatingBridgeStateManager>& t) {
    t.Field("_initialState", &RotatingBridgeStateManager::_initialState);
    t.Field("_openingAngle", &RotatingBridgeStateManager::_openingAngle).Range(-360, 360);
    t.Field("_closingAngle", &RotatingBridgeStateManager::_closingAngle).Range(-360, 360);
}

CLEARWAY_REGISTER(RotatingBridgeStateManager);

} // namespace game
