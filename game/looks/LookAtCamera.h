#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Turns its object toward (or along) the main camera after every tick, for billboards: signs,
/// clouds, labels. World up stays up.
class LookAtCamera : public engine::Component {
public:
    /// LookAt: forward points at the camera; LookAtInverted: straight away from it;
    /// CameraForward: forward is the camera's forward; CameraForwardInverted: its opposite.
    CLEARWAY_NESTED_ENUM(Mode, LookAt = 0, LookAtInverted = 1, CameraForward = 2, CameraForwardInverted = 3);

    Mode _mode = Mode::LookAt;

    void OnLateTick() override;
    static void Reflect(engine::TypeBuilder<LookAtCamera>& t);
};

} // namespace game
