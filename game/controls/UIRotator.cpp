/*
 * Turns a handle about z so that it follows the pointer, and reports a direction on each drag.
 * OnClick must come first: it records the angle between handle and pointer, and the up axis that
 * the first drag compares against.
 */
#include "game/controls/UIRotator.h"

#include "engine/event/MethodRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

#include <cmath>
#include <fmt/core.h>

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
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
    // Keeping this difference stops the handle jumping to the pointer: a handle at 30 degrees
    // grabbed at 50 gives -20, so dragging to 80 sets it to 60.
    _angleOffset = (std::atan2(r.y, r.x) - std::atan2(p.y - h.y, p.x - h.x)) * RAD_TO_DEG;
    // Despite its name, oldForward holds the up axis.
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
    // A positive z is an anticlockwise turn and is called Rightward here, whereas TurnBetween
    // calls the same turn Left.
    RotationDirection direction = c.z > 0.0f   ? RotationDirection::Rightward
                                  : c.z < 0.0f ? RotationDirection::Leftward
                                               : RotationDirection::NoRotation;
    // Listeners run before the handle moves, so they still see its previous rotation.
    OnRotate.Raise(nullptr, direction);
    handle->SetLocalEulerAngles({0.0f, 0.0f, theta * RAD_TO_DEG + _angleOffset});
}

void UIRotator::Reflect(engine::TypeBuilder<UIRotator>& t) {
    t.Field("_handle", &UIRotator::_handle).Required();
}

CLEARWAY_REGISTER(UIRotator);
CLEARWAY_REGISTER_METHOD(UIRotator, OnClick);
CLEARWAY_REGISTER_METHOD(UIRotator, OnDrag);

} // namespace game
