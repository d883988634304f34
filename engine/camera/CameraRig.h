#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class VirtualCamera;

/// Drives the virtual cameras after the late ticks: every enabled virtual camera follows its
/// targets, then the main camera takes the live (highest-priority) one's pose. When another camera
/// becomes live the main camera eases from the pose it last had to the new camera's moving pose over
/// that camera's blend time (smoothstep in time; position along a line, rotation along the shortest
/// arc); a blend interrupted by yet another switch starts the next one from where it was. The first
/// live camera after a scene load, or one with no blend time, is a cut.
class CameraRig : public Subsystem {
public:
    void OnAfterLateTick(double deltaTime) override;

    /// True while the main camera is between two virtual cameras.
    bool IsBlending() const { return _blendDuration > 0.0f && _blendElapsed < _blendDuration; }

private:
    Ref<VirtualCamera> _live;
    glm::vec3 _fromPosition{0.0f};
    glm::quat _fromRotation{1, 0, 0, 0};
    glm::vec3 _lastPosition{0.0f};
    glm::quat _lastRotation{1, 0, 0, 0};
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
};

} // namespace engine
