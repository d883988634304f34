/*
 * Reads the slider found on the same object at creation and passes its value on through the shared
 * event each time OnValueChange is called.
 */
#include "game/controls/UILeverOld.h"

#include "engine/event/MethodRegistry.h"
#include "engine/ui/Slider.h"

namespace game {

void UILeverOld::OnCreate() {
    _slider = GetComponent<engine::Slider>();
}

void UILeverOld::OnValueChange() {
    OnSliderValueChangedEventArgs args;
    // Without a slider the event is still raised, with 0.
    args.sliderValue = _slider ? _slider->Value() : 0.0f;
    OnSliderValueChanged.Raise(this, args);
}

void OnSliderValueChangedEventArgs::Reflect(engine::TypeBuilder<OnSliderValueChangedEventArgs>& t) {
    t.Field("sliderValue", &OnSliderValueChangedEventArgs::sliderValue);
}

CLEARWAY_REGISTER(OnSliderValueChangedEventArgs);
CLEARWAY_REGISTER(UILeverOld);
CLEARWAY_REGISTER_METHOD(UILeverOld, OnValueChange);

} // namespace game
