#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/controls/RotationDir.h"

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

struct OnKnobRotatedEventArgs : engine::EventArgs {
    RotationDir rotationDir = RotationDir::None;
    static void Reflect(engine::TypeBuilder<OnKnobRotatedEventArgs>& t);
};

/// The flat steering knob on a screen-space canvas: turns with the pointer around its centre.
class UISteeringWheelOld : public engine::Component {
public:
    static inline engine::Event<UISteeringWheelOld, OnKnobRotatedEventArgs> OnKnobRotated{"OnKnobRotated"};

    engine::Ref<engine::Transform> _knob;

    /// Bound to the knob's pointer down and drag.
    void OnKnobPressed();
    void OnKnobDragged();
    RotationDir CurrentRotationDir() const { return _rotationDir; }

    static void Reflect(engine::TypeBuilder<UISteeringWheelOld>& t);

private:
    RotationDir _rotationDir = RotationDir::None;
    glm::vec2 _mousePos{0.0f};
    float _angleOffset = 0.0f;
    glm::vec3 _oldUp{0.0f};
};

/// An earlier rotating handle; reports the direction of the previous drag.
class UIRotator : public engine::Component {
public:
    enum class RotationDirection { NoRotation = 0, Leftward = 1, Rightward = 2 };
    static inline engine::Event<void, RotationDirection> OnRotate{"OnRotate"};

    engine::Ref<engine::Transform> _handle;

    void OnClick();
    void OnDrag();
    static void Reflect(engine::TypeBuilder<UIRotator>& t);

private:
    glm::vec2 _mousePos{0.0f};
    float _angleOffset = 0.0f;
    glm::vec3 oldForward{0.0f};
};

/// Turns its object about world y while the rotating handle reports turns.
class CubeRotator : public engine::Component {
public:
    /// Degrees per second.
    float angle = 10.0f;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CubeRotator>& t);

private:
    engine::Subscription _rotate;
};

} // namespace game
