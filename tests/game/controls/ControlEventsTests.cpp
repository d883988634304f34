/*
 * Checks that a `ControlSubscription` bundle connects a listener to both the 3D and the flat form
 * of a control and lets go of them together. The control events are static, so the tests raise
 * them directly with a null sender and need no world. A bundle is made either from member
 * functions, one per form, or from a single callback that gets what the forms share. The tests
 * then end it by reset, destruction, assignment or from inside its own handler, and raise again to
 * see who still hears.
 */
#include "game/controls/ControlEvents.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

/// Records what reached each named handler, in order.
struct Listener {
    // Text rather than typed values, so that one vector compares the order, the form and the
    // payload of different events at once.
    std::vector<std::string> heard;

    void UIPushButton_OnPushButtonPressed(UIPushButton*, const EventArgs&) { heard.push_back("3D press"); }
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld*, const EventArgs&) {
        heard.push_back("2D click");
    }
    void UILever_OnLeverPushed(UILever*, const OnLeverPushedEventArgs& e) {
        // `std::to_string` prints a float with six decimals, so 0.25 is heard as "3D lever
        // 0.250000".
        heard.push_back("3D lever " + std::to_string(e.leverValue));
    }
    void UILeverOld_OnSliderValueChanged(UILeverOld*, const OnSliderValueChangedEventArgs& e) {
        heard.push_back("2D slider " + std::to_string(e.sliderValue));
    }
    void UISteeringWheel_OnSteeringWheelRotated(UISteeringWheel*, const OnSteeringWheelRotatedEventArgs& e) {
        // The enum is logged as its number: `RotationDir::Left` appears as 1 and `Right` as 2 in
        // the expected lists.
        heard.push_back("3D wheel " + std::to_string(static_cast<int>(e.rotationDir)));
    }
    void UISteeringWheelOld_OnKnobRotated(UISteeringWheelOld*, const OnKnobRotatedEventArgs& e) {
        heard.push_back("2D knob " + std::to_string(static_cast<int>(e.rotationDir)));
    }
    // This event passes the direction alone, without a sender or an args object, so its handler
    // has another shape than the rest.
    void UIRotator_OnRotate(UIRotator::RotationDirection d) {
        heard.push_back("rotator " + std::to_string(static_cast<int>(d)));
    }
};

/// Raises every form of every control once.
void RaiseAll() {
    // Null senders are enough because the handlers in these tests ignore them.
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    OnLeverPushedEventArgs lever;
    lever.leverValue = 0.25f;
    UILever::OnLeverPushed.Raise(nullptr, lever);
    OnSliderValueChangedEventArgs slider;
    // 1.5 lies outside zero to one, so a clamp on the way to the listener would show up.
    slider.sliderValue = 1.5f;
    UILeverOld::OnSliderValueChanged.Raise(nullptr, slider);
    OnSteeringWheelRotatedEventArgs wheel;
    wheel.rotationDir = RotationDir::Left;
    UISteeringWheel::OnSteeringWheelRotated.Raise(nullptr, wheel);
    OnKnobRotatedEventArgs knob;
    knob.rotationDir = RotationDir::Right;
    UISteeringWheelOld::OnKnobRotated.Raise(nullptr, knob);
    UIRotator::OnRotate.Raise(nullptr, UIRotator::RotationDirection::Leftward);
}

TEST(ControlEventsTest, NamedHandlersHearBothFormsOfTheirControlAndNothingElse) {
    using Bundle = ControlSubscription (*)(Listener&);
    // `Bundle` is a plain function pointer, so the lambdas in the table cannot capture; the
    // listener comes in as an argument.
    struct Case {
        const char* control;
        Bundle subscribe;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"push buttons",
         [](Listener& l) {
             return ControlEvents::PushButtons(l, &Listener::UIPushButton_OnPushButtonPressed,
                                               &Listener::UIPushButtonOld_OnPushButtonClicked);
         },
         {"3D press", "2D click"}},
        {"levers",
         [](Listener& l) {
             return ControlEvents::Levers(l, &Listener::UILever_OnLeverPushed,
                                          &Listener::UILeverOld_OnSliderValueChanged);
         },
         {"3D lever 0.250000", "2D slider 1.500000"}},
        {"wheels",
         [](Listener& l) {
             // With no third handler the rotator must stay unheard: the expected list ends after
             // the knob although `RaiseAll` turns the rotator too.
             return ControlEvents::Wheels(l, &Listener::UISteeringWheel_OnSteeringWheelRotated,
                                          &Listener::UISteeringWheelOld_OnKnobRotated);
         },
         {"3D wheel 1", "2D knob 2"}},
        {"wheels and the rotating handle",
         [](Listener& l) {
             return ControlEvents::Wheels(l, &Listener::UISteeringWheel_OnSteeringWheelRotated,
                                          &Listener::UISteeringWheelOld_OnKnobRotated,
                                          &Listener::UIRotator_OnRotate);
         },
         {"3D wheel 1", "2D knob 2", "rotator 1"}},
    };
    for (const auto& c : cases) {
        // Declared before the bundle, so it is destroyed after it and no subscription outlives its
        // listener.
        Listener listener;
        ControlSubscription bundle = c.subscribe(listener);
        RaiseAll();
        EXPECT_EQ(listener.heard, c.expected) << c.control;
        // Everything is raised again after this, so an unchanged list proves that all forms were
        // released and not just the first.
        bundle.Reset();
        EXPECT_FALSE(bundle.Active()) << c.control;
        RaiseAll();
        EXPECT_EQ(listener.heard, c.expected) << c.control << ": nothing heard after the reset";
    }
}

TEST(ControlEventsTest, OneCallbackGetsWhatBothFormsShare) {
    int presses = 0;
    std::vector<float> values;
    std::vector<RotationDir> turns;
    {
        // The block ends these bundles by destruction instead of `Reset`; the results live outside
        // it so that they can be checked afterwards.
        ControlSubscription buttons = ControlEvents::PushButtons([&] { ++presses; });
        ControlSubscription levers = ControlEvents::Levers([&](float v) { values.push_back(v); });
        ControlSubscription wheels = ControlEvents::Wheels([&](RotationDir d) { turns.push_back(d); });
        EXPECT_EQ(buttons.ActiveCount(), 2u);
        RaiseAll();
    }
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.5f})) << "the slider's value is passed unclamped";
    EXPECT_EQ(turns, (std::vector<RotationDir>{RotationDir::Left, RotationDir::Right}))
        << "the rotating handle is not a wheel for these listeners";
    RaiseAll();
    EXPECT_EQ(presses, 2) << "destroying the bundles unsubscribed every form";
    EXPECT_FALSE(UIPushButton::OnPushButtonPressed.HasSubscribers());
    EXPECT_FALSE(UISteeringWheelOld::OnKnobRotated.HasSubscribers());
}

TEST(ControlEventsTest, AssigningABundleReleasesTheOneItHeld) {
    int first = 0;
    int second = 0;
    ControlSubscription bundle = ControlEvents::PushButtons([&] { ++first; });
    // The right side subscribes before the old bundle is released, so for a moment both callbacks
    // are connected. Nothing is raised in between, and `first` stays 0.
    bundle = ControlEvents::PushButtons([&] { ++second; });
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The click above covers the flat form. This count covers the 3D one, where a leftover
    // subscription would give 2.
    EXPECT_EQ(UIPushButton::OnPushButtonPressed.SubscriberCount(), 1u);
}

TEST(ControlEventsTest, AHandlerMayResetItsOwnBundleWhileTheEventIsRaised) {
    // A press that makes a listener stop listening (a machine that finishes its job) must not call it
    // again for the other form, nor crash.
    int presses = 0;
    // Declared ahead of the assignment because the callback captures it by reference and must
    // reset the variable that ends up holding the subscriptions.
    ControlSubscription bundle;
    bundle = ControlEvents::PushButtons([&] {
        ++presses;
        bundle.Reset();
    });
    // The reset runs inside this raise, while the event is still calling its subscribers, and
    // drops the subscription of the very callback that is executing.
    UIPushButton::OnPushButtonPressed.Raise(nullptr);
    UIPushButtonOld::OnPushButtonClicked.Raise(nullptr);
    EXPECT_EQ(presses, 1);
}

} // namespace
