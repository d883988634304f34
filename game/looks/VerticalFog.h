#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "foundation/rendering/EditTimeLooks.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Sets the colour ("_Color") and intensity ("_Intensity") of the fog layer drawn by the renderer on
/// its own object (a material with the "VerticalFog" shader), through one renderer-wide block that
/// carries both. Applies on the first frame and when a scene is previewed.
class VerticalFog : public engine::Component, public tools::IEditTimeLooks {
public:
    glm::vec4 _fogColor{0.0f, 0.0f, 1.0f, 1.0f};
    float _fogIntensity = 0.3f;

    engine::MaterialPropertyBlock& Mpb() { return _mpb; }
    void TryApplyColor();
    void TryApplyIntensity();

    void OnCreate() override;
    void OnFirstFrame() override;
    void ApplyEditTimeLooks() override;
    static void Reflect(engine::TypeBuilder<VerticalFog>& t);

private:
    engine::MeshRenderer* _renderer = nullptr; // on this object, so it lives as long as we do
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
