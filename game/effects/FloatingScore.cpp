/*
 * Animates a score label from Show until it destroys its own object. Show takes the current
 * position as the start of the rise, so the object must be placed before the call; ticks before
 * Show do nothing. Each later tick derives height and opacity from the age alone and turns the
 * label to the camera again.
 */
#include "game/effects/FloatingScore.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/WorldText.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

void FloatingScore::Show(int value) {
    if (auto* text = _text.Get()) {
        text->SetText("+" + std::to_string(value));
        text->SetAlpha(1.0f);
    }
    _start = GetTransform().Position();
    _age = 0.0f;
    _shown = true;
    FaceCamera();
}

void FloatingScore::FaceCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    // The text runs along its +X: seen by a camera looking along its +Z it reads left to right, so
    // point +Z away from the camera, keeping it upright.
    glm::vec3 fromCamera = GetTransform().Position() - camera->GetTransform().Position();
    fromCamera.y = 0.0f;
    // With the camera straight above or below, the flattened vector is almost zero and has no
    // usable direction, so the previous rotation stays.
    if (glm::dot(fromCamera, fromCamera) < 1e-6f) {
        return;
    }
    GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(fromCamera), glm::vec3(0, 1, 0)));
}

void FloatingScore::OnTick() {
    if (!_shown) {
        return;
    }
    _age += engine::Time::DeltaTime();
    // The floor of 0.001 keeps a zero duration from dividing by zero.
    const float t = std::clamp(_age / std::max(_duration, 1e-3f), 0.0f, 1.0f);
    // Fast at first, then slowing: t = 0.5 gives 0.75, so a rise of 1.5 has already reached 1.125
    // at half time.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    GetTransform().SetPosition(_start + glm::vec3(0.0f, _rise * eased, 0.0f));
    FaceCamera();
    if (auto* text = _text.Get()) {
        // Opaque for the first half, then a linear fade: t = 0.75 gives 0.5.
        text->SetAlpha(t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f);
    }
    if (t >= 1.0f) {
        _shown = false;
        engine::Destroy(&GetGameObject());
    }
}

void FloatingScore::Reflect(engine::TypeBuilder<FloatingScore>& t) {
    t.Field("_text", &FloatingScore::_text).Required();
    t.Field("_rise", &FloatingScore::_rise).Range(0, 100);
    t.Field("_duration", &FloatingScore::_duration).Range(0.01, 60);
}

CLEARWAY_REGISTER(FloatingScore);

} // namespace game
