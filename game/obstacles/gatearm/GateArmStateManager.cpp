/*
 * Turns the events of both lever kinds into an arm angle and lets the current state judge it. The
 * angle is stored before the state is called, because the state reads CurrentAngle to decide
 * whether to switch.
 */
#include "game/obstacles/gatearm/GateArmStateManager.h"

#include "game/controls/ControlEvents.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void GateArmStateManager::OnFirstFrame() {
    // The lever's ends follow the initial state; the arm keeps its authored pose until the first
    // lever event.
    bool open = _initialState == GateArmState::Open;
    // With the default angles, a lever value of 0.25 gives 52.5 degrees when starting open and
    // 17.5 when starting closed.
    _startingAngle = open ? _openingAngle : _closingAngle;
    _endingAngle = open ? _closingAngle : _openingAngle;
    // Entered before subscribing, since LeverMoved drops values while there is no current state.
    EnterInitialState(_initialState, {&OpenedState, &ClosedState});
    _levers = ControlEvents::Levers(*this, &GateArmStateManager::UILever_OnLeverPushed,
                                    &GateArmStateManager::UILeverOld_OnSliderValueChanged);
}

void GateArmStateManager::UILever_OnLeverPushed(UILever*, const OnLeverPushedEventArgs& args) {
    LeverMoved(args.leverValue);
}

void GateArmStateManager::UILeverOld_OnSliderValueChanged(UILeverOld*,
                                                          const OnSliderValueChangedEventArgs& args) {
    LeverMoved(args.sliderValue);
}

void GateArmStateManager::LeverMoved(float value) {
    GateArmBaseState* state = CurrentState();
    // The state is fetched before the arm moves; a NaN value leaves angle, arm and state as they
    // were.
    if (state && MoveLeverArm(value)) {
        state->OnLeverMoved(*this);
    }
}

bool GateArmStateManager::MoveLeverArm(float value) {
    if (!LeverAngle(value, _startingAngle, _endingAngle, _currentAngle)) {
        return false;
    }
    // The angle is already updated here, so the road opens and closes even when no arm is set.
    if (engine::Transform* arm = _arm.Get()) {
        arm->SetLocalEulerAngles({0.0f, 0.0f, _currentAngle});
    }
    return true;
}

void GateArmStateManager::OnDestroy() {
    _levers.Reset();
}

void GateArmStateManager::Reflect(engine::TypeBuilder<GateArmStateManager>& t) {
    t.Field("_initialState", &GateArmStateManager::_initialState);
    t.Field("_arm", &GateArmStateManager::_arm).Required();
    t.Field("_openingAngle", &GateArmStateManager::_openingAngle).Range(-360, 360);
    t.Field("_closingAngle", &GateArmStateManager::_closingAngle).Range(-360, 360);
}

CLEARWAY_REGISTER(GateArmStateManager);

} // namespace game
