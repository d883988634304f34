#pragma once

#include "engine/event/Event.h"
#include "game/controls/ControlSubscription.h"
#include "game/controls/RotationDir.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UIRotator.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"

#include <functional>

namespace game {

/// Subscribes a listener to both forms of a dashboard control in one call. A level uses either the
/// 3D dashboard or the flat 2D one, and every obstacle or machine must react to whichever it has in
/// the same way, so the pairing lives here instead of in each listener.
///
/// Two forms per control:
/// - named handlers, member functions of the listener with the event's own sender and arguments,
///   for state managers whose handlers the design names (`UIPushButton_OnPushButtonPressed`):
///   `_pushButtons = ControlEvents::PushButtons(*this, &Bridge::UIPushButton_OnPushButtonPressed,
///                                              &Bridge::UIPushButtonOld_OnPushButtonClicked);`
/// - one callback for both forms, given only what the forms share (nothing, the lever's value, the
///   turn's direction): `_levers = ControlEvents::Levers([this](float v) { MoveArm(v); });`
///
/// Keep the returned bundle in the listener (subscribe on the first frame, reset on destroy); the
/// listener's handlers run only while it is held. The 3D form is always subscribed first, so a 3D
/// press reaches listeners in the order they subscribed, exactly as with separate subscriptions.
class ControlEvents {
public:
    template <class Owner>
    using PushButtonHandler3D = void (Owner::*)(UIPushButton* sender, const engine::EventArgs& args);
    template <class Owner>
    using PushButtonHandler2D = void (Owner::*)(UIPushButtonOld* sender, const engine::EventArgs& args);
    template <class Owner>
    using LeverHandler3D = void (Owner::*)(UILever* sender, const OnLeverPushedEventArgs& args);
    template <class Owner>
    using LeverHandler2D = void (Owner::*)(UILeverOld* sender, const OnSliderValueChangedEventArgs& args);
    template <class Owner>
    using WheelHandler3D = void (Owner::*)(UISteeringWheel* sender,
                                           const OnSteeringWheelRotatedEventArgs& args);
    template <class Owner>
    using WheelHandler2D = void (Owner::*)(UISteeringWheelOld* sender, const OnKnobRotatedEventArgs& args);
    template <class Owner> using RotatorHandler = void (Owner::*)(UIRotator::RotationDirection direction);

    /// Every press of a 3D push button (`OnPushButtonPressed`) and every click of a 2D one
    /// (`OnPushButtonClicked`).
    template <class Owner>
    [[nodiscard]] static ControlSubscription PushButtons(Owner& owner, PushButtonHandler3D<Owner> on3D,
                                                         PushButtonHandler2D<Owner> on2D) {
        ControlSubscription bundle;
        bundle.Add(UIPushButton::OnPushButtonPressed.Subscribe(
            [&owner, on3D](UIPushButton* sender, const engine::EventArgs& args) {
                (owner.*on3D)(sender, args);
            }));
        bundle.Add(UIPushButtonOld::OnPushButtonClicked.Subscribe(
            [&owner, on2D](UIPushButtonOld* sender, const engine::EventArgs& args) {
                (owner.*on2D)(sender, args);
            }));
        return bundle;
    }
    [[nodiscard]] static ControlSubscription PushButtons(std::function<void()> onPress);

    /// Every drag frame of a 3D lever (`OnLeverPushed`, `leverValue` 0..1) and every value change of
    /// a 2D slider lever (`OnSliderValueChanged`, `sliderValue` in the slider's authored range:
    /// clamp it where 0..1 matters).
    template <class Owner>
    [[nodiscard]] static ControlSubscription Levers(Owner& owner, LeverHandler3D<Owner> on3D,
                                                    LeverHandler2D<Owner> on2D) {
        ControlSubscription bundle;
        bundle.Add(UILever::OnLeverPushed.Subscribe(
            [&owner, on3D](UILever* sender, const OnLeverPushedEventArgs& args) {
                (owner.*on3D)(sender, args);
            }));
        bundle.Add(UILeverOld::OnSliderValueChanged.Subscribe(
            [&owner, on2D](UILeverOld* sender, const OnSliderValueChangedEventArgs& args) {
                (owner.*on2D)(sender, args);
            }));
        return bundle;
    }
    /// `onMove` receives `leverValue` or `sliderValue`, unclamped.
    [[nodiscard]] static ControlSubscription Levers(std::function<void(float value)> onMove);

    /// Every drag frame of a 3D steering wheel (`OnSteeringWheelRotated`) and of a 2D knob
    /// (`OnKnobRotated`), `None` included. The wheels' release and touch events are 3D only and are
    /// subscribed directly by those who want them.
    template <class Owner>
    [[nodiscard]] static ControlSubscription Wheels(Owner& owner, WheelHandler3D<Owner> on3D,
                                                    WheelHandler2D<Owner> on2D) {
        ControlSubscription bundle;
        bundle.Add(UISteeringWheel::OnSteeringWheelRotated.Subscribe(
            [&owner, on3D](UISteeringWheel* sender, const OnSteeringWheelRotatedEventArgs& args) {
                (owner.*on3D)(sender, args);
            }));
        bundle.Add(UISteeringWheelOld::OnKnobRotated.Subscribe(
            [&owner, on2D](UISteeringWheelOld* sender, const OnKnobRotatedEventArgs& args) {
                (owner.*on2D)(sender, args);
            }));
        return bundle;
    }
    /// The same, and the earlier rotating handle's `OnRotate` too. Opt-in: the crane and the drone
    /// do not follow that handle, and its directions are named differently (and, being read before
    /// the turn, lag one drag behind).
    template <class Owner>
    [[nodiscard]] static ControlSubscription Wheels(Owner& owner, WheelHandler3D<Owner> on3D,
                                                    WheelHandler2D<Owner> on2D,
                                                    RotatorHandler<Owner> onRotator) {
        ControlSubscription bundle = Wheels(owner, on3D, on2D);
        bundle.Add(UIRotator::OnRotate.Subscribe(
            [&owner, onRotator](void*, const UIRotator::RotationDirection& direction) {
                (owner.*onRotator)(direction);
            }));
        return bundle;
    }
    /// `onTurn` receives the 3D wheel's or the 2D knob's `rotationDir`.
    [[nodiscard]] static ControlSubscription Wheels(std::function<void(RotationDir direction)> onTurn);
};

} // namespace game
