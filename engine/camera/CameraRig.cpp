#include "engine/camera/CameraRig.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
void UpdateAllVirtualCameras(float deltaTime);
}

void CameraRig::OnAfterLateTick(double deltaTime) {
    detail::UpdateAllVirtualCameras(static_cast<float>(deltaTime));
    VirtualCamera* live = VirtualCamera::Live();
    Camera* main = Camera::Main();
    if (!live || !main || &live->GetGameObject() == &main->GetGameObject()) {
        // A virtual camera on the camera's own object would shake its own input; leave it alone.
        return;
    }
    glm::vec3 position;
    glm::quat rotation;
    live->OutputPose(position, rotation);
    main->GetTransform().SetPositionAndRotation(position, rotation);
}

} // namespace engine
