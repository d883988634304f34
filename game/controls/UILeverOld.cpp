#include "game/controls/UILeverOld.h"

#include "engine/event/MethodRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"

#include <cmath>
#include <fmt/core.h>

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
}

void UILeverOld::OnCreate() {
    _slider = GetComponent<engine::Slider>();
}

void UILeverOld::OnValueChange() {
    OnSliderValueChangedEventArgs args;
    args.sliderValue = _slider ? _slider->Value() : 0.0f;
    OnSliderValueChanged.Raise(this, args);
}

void OnSliderValueChangedEventArgs::Reflect(engine::TypeBuilder<OnSliderValueChangedEventArgs>& t) {
    t.Field("sliderValue", &OnSliderValueChangedEventArgs::sliderValue);
}

void OnKnobRotatedEventArgs::Reflect(engine::TypeBuilder<OnKnobRotatedEventArgs>& t) {
    t.Field("rotationDir", &OnKnobRotatedEventArgs::rotationDir);
}

void UISteeringWheelOld::OnKnobPressed() {
    engine::Transform* knob = _knob.Get();
    if (!knob) {
        return;
    }
    glm::vec2 p = engine::Input::MousePosition();
    glm::vec3 k = knob->Position();
    glm::vec3 r = knob->Right();
    _mousePos = p;
    _angleOffset = (std::atan2(r.y, r.x) - std::atan2(p.y - k.y, p.x - k.x)) * RAD_TO_DEG;
    _oldUp = knob->Up();
}

void UISteeringWheelOld::OnKnobDragged() {
    engine::Transform* knob = _knob.Get();
    if (!knob) {
        return;
    }
    glm::vec2 p = engine::Input::MousePosition();
    glm::vec3 k = knob->Position();
    _mousePos = p;
    float theta = std::atan2(p.y - k.y, p.x - k.x);
    knob->SetLocalEulerAngles({0.0f, 0.0f, theta * RAD_TO_DEG + _angleOffset});
    glm::vec3 u = knob->Up();
    float c = _oldUp.x * u.y - u.x * _oldUp.y;
    _oldUp = u;
    _rotationDir = c < 0.0f ? RotationDir::Right : c > 0.0f ? RotationDir::Left : RotationDir::None;
    OnKnobRotatedEventArgs args;
    args.rotationDir = _rotationDir;
    OnKnobRotated.Raise(this, args);
}

void UISteeringWheelOld::Reflect(engine::TypeBuilder<UISteeringWheelOld>& t) {
    t.Field("_knob", &UISteeringWheelOld::_knob).Required();
}

void UIRotator::OnClick() {
    engine::Transform* handle = _handle.Get();
    if (!handle) {
        return;
    }
    glm::vec2 p = engine::Input::MousePosition();
    glm::vec3 h = handle->Position();
    glm::vec3 r = handle->Right();
    _mousePos = p;
    _angleOffset = (std::atan2(r.y, r.x) - std::atan2(p.y - h.y, p.x - h.x)) * RAD_TO_DEG;
    oldForward = handle->Up();
}

void UIRotator::OnDrag() {
    engine::Transform* handle = _handle.Get();
    if (!handle) {
        return;
    }
    glm::vec2 p = engine::Input::MousePosition();
    glm::vec3 h = handle->Position();
    _mousePos = p;
    float theta = std::atan2(p.y - h.y, p.x - h.x);
    // The direction is read before this drag turns the handle, so it reports the previous turn.
    glm::vec3 u = handle->Up();
    glm::vec3 c = glm::cross(oldForward, u);
    engine::Log::Info(fmt::format("({:.2f}, {:.2f}, {:.2f})", c.x, c.y, c.z));
    oldForward = u;
    RotationDirection direction = c.z > 0.0f   ? RotationDirection::Rightward
                                  : c.z < 0.0f ? RotationDirection::Leftward
                                               : RotationDirection::NoRotation;
    OnRotate.Raise(nullptr, direction);
    handle->SetLocalEulerAngles({0.0f, 0.0f, theta * RAD_TO_DEG + _angleOffset});
}

void UIRotator::Reflect(engine::TypeBuilder<UIRotator>& t) {
    t.Field("_handle", &UIRotator::_handle).Required();
}

void CubeRotator::OnFirstFrame() {
    _rotate = UIRotator::OnRotate.Subscribe([this](void*, const UIRotator::RotationDirection& direction) {
        float step = angle * engine::Time::DeltaTime();
        glm::vec3 e = GetTransform().EulerAngles();
        if (direction == UIRotator::RotationDirection::Leftward) {
            GetTransform().SetEulerAngles({e.x, e.y - step, e.z});
        } else if (direction == UIRotator::RotationDirection::Rightward) {
            GetTransform().SetEulerAngles({e.x, e.y + step, e.z});
        }
    });
}

void CubeRotator::OnDestroy() {
    _rotate.Reset();
}

void CubeRotator::Reflect(engine::TypeBuilder<CubeRotator>& t) {
    t.Field("angle", &CubeRotator::angle);
}

CLEARWAY_REGISTER(OnSliderValueChangedEventArgs);
CLEARWAY_REGISTER(OnKnobRotatedEventArgs);
CLEARWAY_REGISTER(UILeverOld);
CLEARWAY_REGISTER(UISteeringWheelOld);
CLEARWAY_REGISTER(UIRotator);
CLEARWAY_REGISTER(CubeRotator);
CLEARWAY_REGISTER_METHOD(UILeverOld, OnValueChange);
CLEARWAY_REGISTER_METHOD(UISteeringWheelOld, OnKnobPressed);
CLEARWAY_REGISTER_METHOD(UISteeringWheelOld, OnKnobDragged);
CLEARWAY_REGISTER_METHOD(UIRotator, OnClick);
CLEARWAY_REGISTER_METHOD(UIRotator, OnDrag);

} // namespace game
