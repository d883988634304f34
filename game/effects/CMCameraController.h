/*
 * Keeps references to a virtual camera and a shaker, both resolved in OnCreate rather than
 * authored, so Reflect has no fields to list.
 */
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class CMCameraShaker;

/// The player camera's two operations: stop following, shake.
class CMCameraController : public engine::Component {
public:
    void RemoveTarget();
    void ShakeScreen();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<CMCameraController>& t) {}

private:
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::Ref<CMCameraShaker> _shaker;
};

} // namespace game
