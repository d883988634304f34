/*
 * Follows the pointer with the knob during a drag and announces the resulting position as a
 * fraction of the travel. The press event carries no value and does not move the knob.
 */
#include "game/controls/UILever.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "foundation/extensions/FloatExtensions.h"

#include <algorithm>

namespace game {

void UILever::OnPointerPress() {
    OnLeverTouched.Raise(this);
}

void UILever::OnPointerDrag() {
    engine::Camera* camera = _uiCamera.Get();
    engine::Transform* knob = _lever.Get();
    if (!camera || !knob) {
        return;
    }
    glm::vec2 pointer = engine::Input::MousePosition();
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(pointer, 0.0f));
    // The pointer is measured in this object's space but written as the knob's local x, which
    // agrees when the knob is its direct child.
    float x = GetTransform().InverseTransformPoint(world).x;
    x = std::clamp(x, -_leverMovementRange, _leverMovementRange);
    glm::vec3 local = knob->LocalPosition();
    knob->SetLocalPosition({x, local.y, local.z});
    OnLeverPushedEventArgs args;
    // With a range of 0.28, x = 0.14 gives 0.5, which maps to 0.75.
    args.leverValue = tools::FloatExtensions::Map(x / _leverMovementRange, -1.0f, 1.0f, 0.0f, 1.0f);
    OnLeverPushed.Raise(this, args);
}

void OnLeverPushedEventArgs::Reflect(engine::TypeBuilder<OnLeverPushedEventArgs>& t) {
    t.Field("leverValue", &OnLeverPushedEventArgs::leverValue);
}

void UILever::Reflect(engine::TypeBuilder<UILever>& t) {
    t.Field("_uiCamera", &UILever::_uiCamera).Required();
    t.Field("_lever", &UILever::_lever).Required();
    // The lower bound keeps the range positive, as both the clamp and the division need.
    t.Field("_leverMovementRange", &UILever::_leverMovementRange).Range(0.0001, 1000);
}

CLEARWAY_REGISTER(OnLeverPushedEventArgs);
CLEARWAY_REGISTER(UILever);

} // namespace game
