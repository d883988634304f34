/*
 * Turns a pointer's press, drag and release into the wheel's pose and three events. The press
 * records how the wheel was grabbed, each drag poses it from that record and reports the step's
 * direction, and the release starts the tween home. The grab offset and last up axis carry over
 * between calls, so a drag relies on the press before it.
 */
#include "game/controls/UISteeringWheel.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Plane.h"
#include "engine/tween/Tweens.h"

#include <cmath>

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
}

// A true result also proves `_steeringWheel` is set, which both callers rely on when they
// dereference it; on false `theta` is left unwritten.
bool UISteeringWheel::PointerAngle(float& theta) const {
    engine::Camera* camera = _uiCamera.Get();
    engine::Transform* wheel = _steeringWheel.Get();
    if (!camera || !wheel) {
        return false;
    }
    engine::Ray ray = camera->ScreenPointToRay(engine::Input::MousePosition());
    glm::vec3 w = wheel->Position();
    engine::Plane plane(wheel->Forward(), w);
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) {
        return false;
    }
    glm::vec3 p = ray.GetPoint(enter);
    theta = std::atan2(p.y - w.y, p.x - w.x);
    return true;
}

void UISteeringWheel::OnPointerPress() {
    // A press during the return catches the wheel where it is; the first press finds it at rest.
    _return.Kill();
    if (!_restKnown && _steeringWheel) {
        _rest = _steeringWheel->LocalRotation();
        _restKnown = true;
    }
    float theta;
    if (PointerAngle(theta)) {
        glm::vec3 r = _steeringWheel->Right();
        // With the pointer at 50 degrees and the wheel's left axis at 20, the offset is 30; a drag
        // to 60 then sets the z angle to -30.
        _angleOffset = (theta - std::atan2(-r.y, -r.x)) * RAD_TO_DEG;
    }
    if (_steeringWheel) {
        _oldUp = _steeringWheel->Up();
    }
    OnSteeringWheelTouched.Raise(this);
}

void UISteeringWheel::OnPointerDrag() {
    float theta;
    if (PointerAngle(theta)) {
        _steeringWheel->SetLocalEulerAngles({-90.0f, 0.0f, -(theta * RAD_TO_DEG - _angleOffset)});
    }
    // If the pointer misses, the wheel has not moved, so the step compares equal axes and is
    // raised as None.
    glm::vec3 u = _steeringWheel ? _steeringWheel->Up() : _oldUp;
    _rotationDir = TurnBetween(_oldUp, u);
    _oldUp = u;
    OnSteeringWheelRotatedEventArgs args;
    args.rotationDir = _rotationDir;
    OnSteeringWheelRotated.Raise(this, args);
}

void UISteeringWheel::OnPointerRelease() {
    if (engine::Transform* wheel = _steeringWheel.Get(); wheel && _restKnown) {
        _return = engine::Tweens::RotateLocal(*wheel, _rest, _returnDuration);
    }
    OnSteeringWheelReleased.Raise(this);
}

void OnSteeringWheelRotatedEventArgs::Reflect(engine::TypeBuilder<OnSteeringWheelRotatedEventArgs>& t) {
    t.Field("rotationDir", &OnSteeringWheelRotatedEventArgs::rotationDir);
}

void UISteeringWheel::Reflect(engine::TypeBuilder<UISteeringWheel>& t) {
    t.Field("_uiCamera", &UISteeringWheel::_uiCamera).Required();
    t.Field("_steeringWheel", &UISteeringWheel::_steeringWheel).Required();
    t.Field("_returnDuration", &UISteeringWheel::_returnDuration).Range(0, 10);
}

CLEARWAY_REGISTER(OnSteeringWheelRotatedEventArgs);
CLEARWAY_REGISTER(UISteeringWheel);

} // namespace game
