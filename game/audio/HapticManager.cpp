#include "game/audio/HapticManager.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/haptics/VibrationUtils.h"
#include "engine/time/Time.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/flow/GameManager.h"
#include "game/machines/crane/CranePickUpState.h"
#include "game/machines/rock/RockCollision.h"
#include "game/obstacles/trafficlight/TrafficCarCollision.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

CLEARWAY_REGISTER(HapticManager);

namespace {
/// A finger on a control.
void Touch() {
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Light);
}
/// The vehicle held or set down: a stop, a landing, the crane taking hold.
void Vibrate() {
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Medium);
}
/// A crash, and the level won.
void Hit() {
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Heavy);
}
} // namespace

void HapticManager::Reflect(engine::TypeBuilder<HapticManager>& t) {
    t.Field("_dontDestroyOnLoad", &HapticManager::_dontDestroyOnLoad);
}

void HapticManager::OnFirstFrame() {
    _subscriptions.push_back(PlayerPathFollower::OnEngineStop.Subscribe(
        [](PlayerPathFollower*, const engine::EventArgs&) { Vibrate(); }));
    _subscriptions.push_back(TrafficCarCollision::OnHit.Subscribe(
        [](TrafficCarCollision*, const engine::EventArgs&) { Hit(); }));
    _subscriptions.push_back(
        RockCollision::OnHit.Subscribe([](RockCollision*, const engine::EventArgs&) { Hit(); }));
    _subscriptions.push_back(CranePickUpState::OnCranePickedUp.Subscribe(
        [](CranePickUpState*, const OnCranePickedUpEventArgs&) { Vibrate(); }));
    _subscriptions.push_back(
        PlayerLandState::OnLand.Subscribe([](PlayerLandState*, const OnLandEventArgs&) { Vibrate(); }));
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _subscriptions.push_back(gameManager->OnLevelComplete.Subscribe(
            [](GameManager*, const engine::EventArgs&) { Hit(); }));
    }
    // Every touch of a control, 3D or flat, answers the finger.
    _subscriptions.push_back(
        UIPushButton::OnPushButtonPressed.Subscribe([](UIPushButton*, const engine::EventArgs&) { Touch(); }));
    _subscriptions.push_back(
        UILever::OnLeverTouched.Subscribe([](UILever*, const engine::EventArgs&) { Touch(); }));
    _subscriptions.push_back(UISteeringWheel::OnSteeringWheelTouched.Subscribe(
        [](UISteeringWheel*, const engine::EventArgs&) { Touch(); }));
    _subscriptions.push_back(UIPushButtonOld::OnPushButtonClicked.Subscribe(
        [](UIPushButtonOld*, const engine::EventArgs&) { Touch(); }));
    _subscriptions.push_back(UILeverOld::OnSliderValueChanged.Subscribe(
        [this](UILeverOld*, const OnSliderValueChangedEventArgs&) {
            if (_flatLever.Moved(engine::Time::GameTime())) {
                Touch();
            }
        }));
    _subscriptions.push_back(UISteeringWheelOld::OnKnobRotated.Subscribe(
        [this](UISteeringWheelOld*, const OnKnobRotatedEventArgs&) {
            if (_flatKnob.Moved(engine::Time::GameTime())) {
                Touch();
            }
        }));
}

void HapticManager::OnDestroy() {
    for (auto& subscription : _subscriptions) {
        subscription.Reset();
    }
    _subscriptions.clear();
}

} // namespace game
