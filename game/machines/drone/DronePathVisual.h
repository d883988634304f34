#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Hands the material that draws the drone's flight path its scroll velocity ("_Speed") and its
/// transparency ("_BaseAlpha"), once, through a property block on each of its first slots.
class DronePathVisual : public engine::Component {
public:
    glm::vec2 _speedDirection{0.0f};
    float _alpha = 0.7f;
    int _totalMaterial = 3;

    /// The block, made on first use.
    engine::MaterialPropertyBlock& Mpb();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<DronePathVisual>& t);

private:
    static int SpeedId();
    static int BaseAlphaId();

    engine::Ref<engine::MeshRenderer> _renderer;
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
