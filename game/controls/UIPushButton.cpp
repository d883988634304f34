/*
 * Announces a press and animates the cap's scale between its resting size, recorded at creation,
 * and a pressed size. Press and release each stop the running tween before starting their own, so
 * the two never pull on the cap together.
 */
#include "game/controls/UIPushButton.h"

#include "engine/tween/Tweens.h"

namespace game {

void UIPushButton::OnCreate() {
    if (_pushButton) {
        _initialScale = _pushButton->LocalScale();
    }
}

void UIPushButton::OnPointerPress() {
    // Raised before the cap is looked up, so listeners hear the press even when there is no cap to
    // animate.
    OnPushButtonPressed.Raise(this);
    engine::Transform* cap = _pushButton.Get();
    if (!cap) {
        return;
    }
    engine::Tweens::Kill(*cap);
    // A quick second press may catch the cap half risen; restoring it makes every press start from
    // rest.
    cap->SetLocalScale(_initialScale);
    // With the face scale at 1 only z is animated: a resting z of 1 sinks to 0.5 at the default
    // pressed scale.
    if (_pressedFaceScale == 1.0f) {
        engine::Tweens::ScaleLocalZ(*cap, _initialScale.z * _pressedScale, _scaleDuration);
    } else {
        const glm::vec3 pressed(_initialScale.x * _pressedFaceScale, _initialScale.y * _pressedFaceScale,
                                _initialScale.z * _pressedScale);
        engine::Tweens::ScaleLocal(*cap, pressed, _scaleDuration);
    }
}

void UIPushButton::OnPointerRelease() {
    engine::Transform* cap = _pushButton.Get();
    if (!cap) {
        return;
    }
    engine::Tweens::Kill(*cap);
    engine::Tweens::ScaleLocalUniform(*cap, _initialScale.z, _scaleDuration);
}

void UIPushButton::OnDestroy() {
    if (engine::Transform* cap = _pushButton.Get()) {
        engine::Tweens::Kill(*cap);
    }
}

void UIPushButton::Reflect(engine::TypeBuilder<UIPushButton>& t) {
    t.Field("_pushButton", &UIPushButton::_pushButton).Required();
    t.Field("_pressedScale", &UIPushButton::_pressedScale).Range(0, 10);
    t.Field("_scaleDuration", &UIPushButton::_scaleDuration).Range(0, 10);
    t.Field("_pressedFaceScale", &UIPushButton::_pressedFaceScale).Range(0.1, 1);
}

CLEARWAY_REGISTER(UIPushButton);

} // namespace game
