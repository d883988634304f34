/*
 * Turns a flat knob with the pointer and raises one event per drag, carrying the direction of that
 * step. The press stores the angle between knob and pointer, the drag adds it back to the
 * pointer's new angle, and the release tweens the knob to its rest pose. Press and release raise
 * nothing themselves.
 */
#include "game/controls/UISteeringWheelOld.h"

#include "engine/event/MethodRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

#include <cmath>

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
}

void OnKnobRotatedEventArgs::Reflect(engine::TypeBuilder<OnKnobRotatedEventArgs>& t) {
    t.Field("rotationDir", &OnKnobRotatedEventArgs::rotationDir);
}

void UISteeringWheelOld::OnKnobPressed() {
    engine::Transform* knob = _knob.Get();
    if (!knob) {
        return;
    }
    // A press during the return catches the knob where it is; the first press finds it at rest.
    _return.Kill();
    if (!_restKnown) {
        _rest = knob->LocalRotation();
        _restKnown = true;
    }
    glm::vec2 p = engine::Input::MousePosition();
    glm::vec3 k = knob->Position();
    glm::vec3 r = knob->Right();
    _mousePos = p;
    // Keeps the knob from jumping to the pointer when grabbed: with its right axis at 10 degrees
    // and the pointer at 40, the offset is -30, so a drag to 60 sets z to 30, the same 20 degrees
    // the pointer moved.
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
    // Comparing up axes instead of angles keeps the direction right where atan2 jumps from 180 to
    // -180 degrees.
    _rotationDir = TurnBetween(_oldUp, u);
    _oldUp = u;
    OnKnobRotatedEventArgs args;
    args.rotationDir = _rotationDir;
    OnKnobRotated.Raise(this, args);
}

void UISteeringWheelOld::OnKnobReleased() {
    // Without a press there is no recorded rest pose to return to, so the knob stays put.
    if (engine::Transform* knob = _knob.Get(); knob && _restKnown) {
        _return = engine::Tweens::RotateLocal(*knob, _rest, _returnDuration);
    }
}

void UISteeringWheelOld::Reflect(engine::TypeBuilder<UISteeringWheelOld>& t) {
    t.Field("_knob", &UISteeringWheelOld::_knob).Required();
    t.Field("_returnDuration", &UISteeringWheelOld::_returnDuration).Range(0, 10);
}

CLEARWAY_REGISTER(OnKnobRotatedEventArgs);
CLEARWAY_REGISTER(UISteeringWheelOld);
CLEARWAY_REGISTER_METHOD(UISteeringWheelOld, OnKnobPressed);
CLEARWAY_REGISTER_METHOD(UISteeringWheelOld, OnKnobDragged);
CLEARWAY_REGISTER_METHOD(UISteeringWheelOld, OnKnobReleased);

} // namespace game
