// The live 2D canvas form of the lever, raised alongside the 3D UILever; "Old" is only its name.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Slider;
}

namespace game {

struct OnSliderValueChangedEventArgs : engine::EventArgs {
    float sliderValue = 0.0f;
    static void Reflect(engine::TypeBuilder<OnSliderValueChangedEventArgs>& t);
};

/// The flat lever: a slider whose value changes are announced.
class UILeverOld : public engine::Component {
public:
    static inline engine::Event<UILeverOld, OnSliderValueChangedEventArgs> OnSliderValueChanged{
        "OnSliderValueChanged"};

    /// Bound to the slider's value change.
    void OnValueChange();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<UILeverOld>& t) {}

private:
    engine::Ref<engine::Slider> _slider;
};

} // namespace game
