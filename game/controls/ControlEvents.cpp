/*
 * Turns one plain callback into a pair of event subscriptions, one for the 3D control and one for
 * its 2D counterpart. Small adapters drop the sender and pass on only the value both forms share,
 * so the callback cannot tell which form was used. Both subscriptions travel back in the returned
 * bundle.
 */
#include "game/controls/ControlEvents.h"

#include <memory>

namespace game {

// The one callback is shared by both forms' handlers, so the listener's capture is stored once.

ControlSubscription ControlEvents::PushButtons(std::function<void()> onPress) {
    // An empty callback is accepted here and throws std::bad_function_call only when a press
    // arrives.
    auto shared = std::make_shared<std::function<void()>>(std::move(onPress));
    ControlSubscription bundle;
    bundle.Add(UIPushButton::OnPushButtonPressed.Subscribe(
        [shared](UIPushButton*, const engine::EventArgs&) { (*shared)(); }));
    bundle.Add(UIPushButtonOld::OnPushButtonClicked.Subscribe(
        [shared](UIPushButtonOld*, const engine::EventArgs&) { (*shared)(); }));
    return bundle;
}

ControlSubscription ControlEvents::Levers(std::function<void(float value)> onMove) {
    // Both adapters hold this pointer, so state kept inside the callback is common to the 3D and
    // 2D levers.
    auto shared = std::make_shared<std::function<void(float)>>(std::move(onMove));
    ControlSubscription bundle;
    bundle.Add(UILever::OnLeverPushed.Subscribe(
        [shared](UILever*, const OnLeverPushedEventArgs& args) { (*shared)(args.leverValue); }));
    bundle.Add(UILeverOld::OnSliderValueChanged.Subscribe(
        [shared](UILeverOld*, const OnSliderValueChangedEventArgs& args) { (*shared)(args.sliderValue); }));
    return bundle;
}

ControlSubscription ControlEvents::Wheels(std::function<void(RotationDir direction)> onTurn) {
    auto shared = std::make_shared<std::function<void(RotationDir)>>(std::move(onTurn));
    ControlSubscription bundle;
    // None is forwarded too, so the callback must cope with a drag step that did not turn.
    bundle.Add(UISteeringWheel::OnSteeringWheelRotated.Subscribe(
        [shared](UISteeringWheel*, const OnSteeringWheelRotatedEventArgs& args) {
            (*shared)(args.rotationDir);
        }));
    bundle.Add(UISteeringWheelOld::OnKnobRotated.Subscribe(
        [shared](UISteeringWheelOld*, const OnKnobRotatedEventArgs& args) { (*shared)(args.rotationDir); }));
    return bundle;
}

} // namespace game
