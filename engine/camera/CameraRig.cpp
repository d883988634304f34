#include "engine/camera/CameraRig.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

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
    if (_live.Get() != live) {
        // The previous camera still alive means a switch within the level; gone means a new scene,
        // whose first view is a cut.
        const bool blend =
            _live.Get() != nullptr && live->BlendTime() > 0.0f && std::isfinite(live->BlendTime());
        _live.Reset(live);
        _fromPosition = _lastPosition;
        _fromRotation = _lastRotation;
        _blendElapsed = 0.0f;
        _blendDuration = blend ? live->BlendTime() : 0.0f;
    }
    glm::vec3 position;
    glm::quat rotation;
    live->OutputPose(position, rotation);
    if (IsBlending()) {
        // On the real frame time: a view eases in while the clock stands still (a fly-over before the
        // level starts, the pause panel).
        double step = deltaTime;
        if (World* world = World::Current()) {
            step = std::min(world->Time().unscaledDeltaTime, TimeState::MAX_DELTA);
        }
        if (std::isfinite(step) && step > 0.0) {
            _blendElapsed += static_cast<float>(step);
        }
        float t = std::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f);
        t = t * t * (3.0f - 2.0f * t);
        position = glm::mix(_fromPosition, position, t);
        rotation = glm::slerp(_fromRotation, rotation, t);
    }
    _lastPosition = position;
    _lastRotation = rotation;
    main->GetTransform().SetPositionAndRotation(position, rotation);
}

} // namespace engine
