#include "game/obstacles/bridge/BridgeStateManager.h"

#include "engine/tween/Tweens.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/obstacles/common/ObstacleUtils.h"

namespace game {

namespace {
void RotateHalfTo(engine::Transform* half, float x, float duration) {
    if (!half) {
        return;
    }
    glm::vec3 e = half->LocalEulerAngles();
    engine::Tweens::RotateLocal(*half, glm::vec3(x, e.y, e.z), duration);
}
} // namespace

void BridgeClosedState::EnterState(BridgeStateManager& bridge) {
    RotateHalfTo(bridge.LeftPart(), -bridge.MaxRotationAngle(), bridge.RotationDuration());
    RotateHalfTo(bridge.RightPart(), -bridge.MaxRotationAngle(), bridge.RotationDuration());
}
void BridgeClosedState::OnButtonPress(BridgeStateManager& bridge) {
    bridge.SwitchState(bridge.OpenedState);
}

void BridgeOpenedState::EnterState(BridgeStateManager& bridge) {
    RotateHalfTo(bridge.LeftPart(), 0.0f, bridge.RotationDuration());
    RotateHalfTo(bridge.RightPart(), 0.0f, bridge.RotationDuration());
    ReleaseHeldVehicle(bridge);
}
void BridgeOpenedState::OnButtonPress(BridgeStateManager& bridge) {
    bridge.SwitchState(bridge.ClosedState);
}

void BridgeStateManager::SwitchState(BridgeBaseState& state) {
    _currentState = &state;
    state.EnterState(*this);
}

void BridgeStateManager::OnFirstFrame() {
    SwitchState(_initialState == BridgeState::Open ? static_cast<BridgeBaseState&>(OpenedState)
                                                   : static_cast<BridgeBaseState&>(ClosedState));
    _pushButton3D = UIPushButton::OnPushButtonPressed.Subscribe(
        [this](UIPushButton*, const engine::EventArgs&) { PushButtonPressed(); });
    _pushButton2D = UIPushButtonOld::OnPushButtonClicked.Subscribe(
        [this](UIPushButtonOld*, const engine::EventArgs&) { PushButtonPressed(); });
}

void BridgeStateManager::PushButtonPressed() {
    if (_currentState) {
        _currentState->OnButtonPress(*this);
    }
}

void BridgeStateManager::OnDestroy() {
    if (auto* left = _leftPart.Get()) {
        engine::Tweens::Kill(*left);
    }
    if (auto* right = _rightPart.Get()) {
        engine::Tweens::Kill(*right);
    }
    _pushButton3D.Reset();
    _pushButton2D.Reset();
}

void BridgeStateManager::Reflect(engine::TypeBuilder<BridgeStateManager>& t) {
    t.Field("_initialState", &BridgeStateManager::_initialState);
    t.Field("_leftPart", &BridgeStateManager::_leftPart).Required();
    t.Field("_rightPart", &BridgeStateManager::_rightPart).Required();
    t.Field("_maxRotationAngle", &BridgeStateManager::_maxRotationAngle).Range(-360, 360);
    t.Field("_rotationDuration", &BridgeStateManager::_rotationDuration).Range(0, 60);
}

CLEARWAY_REGISTER(BridgeStateManager);

namespace {
struct RegisterBridgeStateNames {
    RegisterBridgeStateNames() {
        engine::RegisterEnum<BridgeStateManager::BridgeState>("BridgeState", {{"Open", 0}, {"Close", 1}});
    }
} s_registerBridgeStateNames;
} // namespace

} // namespace game
