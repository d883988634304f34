/*
 * Forwards two requests to components looked up once at creation: clearing the virtual camera's
 * follow target, and starting a shake with the shaker's own authored strength and length. If the
 * component is missing, the request does nothing.
 */
#include "game/effects/CMCameraController.h"

#include "game/effects/CMCameraShaker.h"

#include "engine/camera/VirtualCamera.h"

namespace game {

void CMCameraController::OnCreate() {
    _virtualCamera = GetComponent<engine::VirtualCamera>();
    _shaker = GetComponent<CMCameraShaker>();
}

void CMCameraController::RemoveTarget() {
    if (auto* vcam = _virtualCamera.Get()) {
        vcam->SetFollow(nullptr);
    }
}

void CMCameraController::ShakeScreen() {
    if (auto* shaker = _shaker.Get()) {
        shaker->SetShakeParameters();
    }
}

CLEARWAY_REGISTER(CMCameraController);

} // namespace game
