#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

/// Drives the virtual cameras after the late ticks: every enabled virtual camera follows its
/// targets, then the main camera takes the live (highest-priority) one's pose. Cuts between virtual
/// cameras; there is no blending.
class CameraRig : public Subsystem {
public:
    void OnAfterLateTick(double deltaTime) override;
};

} // namespace engine
