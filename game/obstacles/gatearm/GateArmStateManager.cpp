#include "game/obstacles/gatearm/GateArmStateManager.h"

#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void GateArmStateManager::SwitchState(GateArmBaseState& state) {
    _currentState = &state;
    state.EnterState(*this);
}

PlayerPathFollower* GateArmStateManager::GetPlayerPathFollower() const {
    return _playerPathFollower.Get();
}

void GateArmStateManager::SetPlayerPathFollower(PlayerPathFollower* follower) {
    _playerPathFollower.Reset(follower);
}

void GateArmStateManager::OnFirstFrame() {
    // The arm keeps its authored pose until the first lever event.
    if (_initialState == GateArmState::Open) {
        _startingAngle = _openingAngle;
        _endingAngle = _closingAngle;
        SwitchState(OpenedState);
    } else {
        _startingAngle = _closingAngle;
        _endingAngle = _openingAngle;
        SwitchState(ClosedState);
    }
    _lever3D = UILever::OnLeverPushed.Subscribe(
        [this](UILever*, const OnLeverPushedEventArgs& args) { LeverMoved(args.leverValue); });
    _lever2D = UILeverOld::OnSliderValueChanged.Subscribe(
        [this](UILeverOld*, const OnSliderValueChangedEventArgs& args) { LeverMoved(args.sliderValue); });
}

void GateArmStateManager::LeverMoved(float value) {
    if (MoveLeverArm(value) && _currentState) {
        _currentState->OnLeverMoved(*this);
    }
}

bool GateArmStateManager::MoveLeverArm(float value) {
    if (!LeverAngle(value, _startingAngle, _endingAngle, _currentAngle)) {
        return false;
    }
    if (engine::Transform* arm = _arm.Get()) {
        arm->SetLocalEulerAngles({0.0f, 0.0f, _currentAngle});
    }
    return true;
}

void GateArmStateManager::OnDestroy() {
    _lever3D.Reset();
    _lever2D.Reset();
}

void GateArmStateManager::Reflect(engine::TypeBuilder<GateArmStateManager>& t) {
    t.Field("_initialState", &GateArmStateManager::_initialState);
    t.Field("_arm", &GateArmStateManager::_arm).Required();
    t.Field("_openingAngle", &GateArmStateManager::_openingAngle).Range(-360, 360);
    t.Field("_closingAngle", &GateArmStateManager::_closingAngle).Range(-360, 360);
}

CLEARWAY_REGISTER(GateArmStateManager);

namespace {
struct RegisterGateArmStateNames {
    RegisterGateArmStateNames() {
        engine::RegisterEnum<GateArmStateManager::GateArmState>("GateArmState", {{"Open", 0}, {"Close", 1}});
    }
} s_registerGateArmStateNames;
} // namespace

} // namespace game
