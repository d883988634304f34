/*
 * Puts the bridge into its configured state, passes push-button events to the current state and
 * turns the two halves on that state's behalf. The states call RotateHalvesTo, which starts one
 * tween per half. Both button handlers do the same, so either kind of button toggles the bridge.
 */
#include "game/obstacles/bridge/BridgeStateManager.h"

#include "engine/tween/Tweens.h"
#include "game/controls/ControlEvents.h"

namespace game {

namespace {
void RotateHalfTo(engine::Transform* half, float x, float duration) {
    // A missing half is skipped, and the other one still turns.
    if (!half) {
        return;
    }
    // Only x changes; y and z are read now and passed back as targets. A half at (0, 90, 0)
    // closing to -60 is sent to (-60, 90, 0).
    glm::vec3 e = half->LocalEulerAngles();
    engine::Tweens::RotateLocal(*half, glm::vec3(x, e.y, e.z), duration);
}
} // namespace

void BridgeStateManager::RotateHalvesTo(float x) {
    RotateHalfTo(LeftPart(), x, _rotationDuration);
    RotateHalfTo(RightPart(), x, _rotationDuration);
}

void BridgeStateManager::OnFirstFrame() {
    // The list pairs with BridgeState by position, Open with OpenedState and Close with
    // ClosedState, so a new value needs its state at the matching place.
    EnterInitialState(_initialState, {&OpenedState, &ClosedState});
    _pushButtons = ControlEvents::PushButtons(*this, &BridgeStateManager::UIPushButton_OnPushButtonPressed,
                                              &BridgeStateManager::UIPushButtonOld_OnPushButtonClicked);
}

void BridgeStateManager::UIPushButton_OnPushButtonPressed(UIPushButton*, const engine::EventArgs&) {
    if (BridgeBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void BridgeStateManager::UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*, const engine::EventArgs&) {
    if (BridgeBaseState* state = CurrentState()) {
        state->OnButtonPress(*this);
    }
}

void BridgeStateManager::OnDestroy() {
    // The tweens act on the halves' transforms rather than on this component, so they are ended
    // here explicitly.
    if (auto* left = _leftPart.Get()) {
        engine::Tweens::Kill(*left);
    }
    if (auto* right = _rightPart.Get()) {
        engine::Tweens::Kill(*right);
    }
    _pushButtons.Reset();
}

void BridgeStateManager::Reflect(engine::TypeBuilder<BridgeStateManager>& t) {
    t.Field("_initialState", &BridgeStateManager::_initialState);
    t.Field("_leftPart", &BridgeStateManager::_leftPart).Required();
    t.Field("_rightPart", &BridgeStateManager::_rightPart).Required();
    // The closed state negates this angle, so a negative value tilts the halves the other way: -60
    // gives a local x of 60.
    t.Field("_maxRotationAngle", &BridgeStateManager::_maxRotationAngle).Range(-360, 360);
    t.Field("_rotationDuration", &BridgeStateManager::_rotationDuration).Range(0, 60);
}

CLEARWAY_REGISTER(BridgeStateManager);

} // namespace game
