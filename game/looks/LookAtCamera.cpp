/*
 * Reorients the object in the late tick by choosing a point in space for LookAt to face. With no
 * main camera the rotation is left as it was.
 */
#include "game/looks/LookAtCamera.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"

namespace game {

void LookAtCamera::OnLateTick() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    engine::Transform& self = GetTransform();
    const engine::Transform& eye = camera->GetTransform();
    glm::vec3 position = self.Position();
    switch (_mode) {
    case Mode::LookAt:
        self.LookAt(eye.Position());
        break;
    case Mode::LookAtInverted:
        // Mirrors the camera through the object: at x = 1 with the camera at x = 4, the target is
        // x = -2.
        self.LookAt(2.0f * position - eye.Position());
        break;
    case Mode::CameraForward:
        // Only the camera's direction matters here, so objects in different places end up
        // parallel.
        self.LookAt(position + eye.Forward());
        break;
    case Mode::CameraForwardInverted:
        self.LookAt(position - eye.Forward());
        break;
    }
}

void LookAtCamera::Reflect(engine::TypeBuilder<LookAtCamera>& t) {
    t.Field("_mode", &LookAtCamera::_mode);
}

CLEARWAY_REGISTER(LookAtCamera);

} // namespace game
