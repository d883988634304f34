/*
 * Turns events from the dashboard, the vehicle, the machines and the level into one of three
 * vibration strengths. The first frame subscribes small handlers that end in one of the helpers
 * below; nothing is polled. Touches pass a further test for whether the level uses the control,
 * and the flat lever and knob first have their stream of moves cut down to single touches. The
 * subscriptions are kept in one list and dropped when the component is destroyed.
 */
#include "game/audio/HapticManager.h"

#include "engine/time/Time.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/haptics/VibrationUtils.h"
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
#include "game/ui/ControlDimmer.h"

namespace game {

CLEARWAY_REGISTER(HapticManager);

namespace {
/// A finger on a control the level uses.
void TouchOf(DashboardControl control) {
    // Tested at each touch and not when subscribing, so the answer is the one that holds at that
    // moment.
    if (ControlDimmer::Uses(control)) {
        tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Light);
    }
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
    _subscriptions.push_back(
        TrafficCarCollision::OnHit.Subscribe([](TrafficCarCollision*, const engine::EventArgs&) { Hit(); }));
    _subscriptions.push_back(
        RockCollision::OnHit.Subscribe([](RockCollision*, const engine::EventArgs&) { Hit(); }));
    _subscriptions.push_back(CranePickUpState::OnCranePickedUp.Subscribe(
        [](CranePickUpState*, const OnCranePickedUpEventArgs&) { Vibrate(); }));
    _subscriptions.push_back(
        PlayerLandState::OnLand.Subscribe([](PlayerLandState*, const OnLandEventArgs&) { Vibrate(); }));
    // Instance() is filled in the manager's own OnCreate, so it is read on the first frame and not
    // at creation. Without a manager only the level-complete vibration is lost; the other
    // subscriptions still stand.
    GameManager* gameManager = GameManager::Instance();
    if (tools::ComponentExtensions::IsNotNull(gameManager, "GameManager")) {
        _subscriptions.push_back(
            gameManager->OnLevelComplete.Subscribe([](GameManager*, const engine::EventArgs&) { Hit(); }));
    }
    // Every touch of a control, 3D or flat, answers the finger.
    // A control the level does not use is dimmed and answers nothing, not even the finger.
    _subscriptions.push_back(UIPushButton::OnPushButtonPressed.Subscribe(
        [](UIPushButton*, const engine::EventArgs&) { TouchOf(DashboardControl::PushButton); }));
    _subscriptions.push_back(UILever::OnLeverTouched.Subscribe(
        [](UILever*, const engine::EventArgs&) { TouchOf(DashboardControl::Lever); }));
    _subscriptions.push_back(UISteeringWheel::OnSteeringWheelTouched.Subscribe(
        [](UISteeringWheel*, const engine::EventArgs&) { TouchOf(DashboardControl::Wheel); }));
    _subscriptions.push_back(UIPushButtonOld::OnPushButtonClicked.SubscribeFeedback(
        [](UIPushButtonOld*, const engine::EventArgs&) { TouchOf(DashboardControl::PushButton); }));
    _subscriptions.push_back(UILeverOld::OnSliderValueChanged.SubscribeFeedback(
        [this](UILeverOld*, const OnSliderValueChangedEventArgs&) {
            // A drag sends many moves but is felt once. With moves at 1.00, 1.10 and 1.50 seconds
            // the first and third vibrate: a gap of 0.10 is within the quiet limit of 0.25, one of
            // 0.40 is beyond it.
            if (_flatLever.Moved(engine::Time::GameTime())) {
                TouchOf(DashboardControl::Lever);
            }
        }));
    _subscriptions.push_back(UISteeringWheelOld::OnKnobRotated.SubscribeFeedback(
        [this](UISteeringWheelOld*, const OnKnobRotatedEventArgs&) {
            // The knob has its own detector; with a shared one, a move of the lever could swallow
            // the first touch of the knob.
            if (_flatKnob.Moved(engine::Time::GameTime())) {
                TouchOf(DashboardControl::Wheel);
            }
        }));
}

void HapticManager::OnDestroy() {
    // Two of the handlers hold `this`, and the static events outlive the component, so a
    // subscription left in place could call into a destroyed object.
    for (auto& subscription : _subscriptions) {
        subscription.Reset();
    }
    _subscriptions.clear();
}

} // namespace game
