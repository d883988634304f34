#include "game/obstacles/rotatingbridge/RotatingBridgeStateManager.h"

#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

void RotatingBridgeStateManager::SwitchState(RotatingBridgeBaseState& state) {
    _currentState = &state;
    state.EnterState(*this);
}

PlayerPathFollower* RotatingBridgeStateManager::GetPlayerPathFollower() const {
    return _playerPathFollower.Get();
}

void RotatingBridgeStateManager::SetPlayerPathFollower(PlayerPathFollower* follower) {
    _playerPathFollower.Reset(follower);
}

void RotatingBridgeStateManager::OnFirstFrame() {
    // The section keeps its authored pose until the first lever event.
    if (_initialState == RotatingBridgeState::Open) {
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

void RotatingBridgeStateManager::LeverMoved(float value) {
    if (MoveLeverArm(value) && _currentState) {
        _currentState->OnLeverMoved(*this);
    }
}

bool RotatingBridgeStateManager::MoveLeverArm(float value) {
    if (!LeverAngle(value, _startingAngle, _endingAngle, _currentAngle)) {
        return false;
    }
    GetTransform().SetLocalEulerAngles({0.0f, _currentAngle, 0.0f});
    return true;
}

void RotatingBridgeStateManager::OnDestroy() {
    _lever3D.Reset();
    _lever2D.Reset();
}

void RotatingBridgeStateManager::Reflect(engine::TypeBuilder<RotatingBridgeStateManager>& t) {
    t.Field("_initialState", &RotatingBridgeStateManager::_initialState);
    t.Field("_openingAngle", &RotatingBridgeStateManager::_openingAngle).Range(-360, 360);
    t.Field("_closingAngle", &RotatingBridgeStateManager::_closingAngle).Range(-360, 360);
}

CLEARWAY_REGISTER(RotatingBridgeStateManager);

namespace {
struct RegisterRotatingBridgeStateNames {
    RegisterRotatingBridgeStateNames() {
        engine::RegisterEnum<RotatingBridgeStateManager::RotatingBridgeState>("RotatingBridgeState",
                                                                              {{"Open", 0}, {"Close", 1}});
    }
} s_registerRotatingBridgeStateNames;
} // namespace

} // namespace game
