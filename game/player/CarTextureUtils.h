#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Paints the body slot of the model's renderers with a texture ("_AlbedoMap"), so models can
/// share one body material and still differ in pattern.
class CarTextureUtils : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> _rendererArray;
    engine::Ref<engine::Texture> _texture2D;
    int _bodyMaterialIndex = 0;

    /// Applies the texture to the body slot of every renderer (nothing without renderers or texture).
    void TryApplyTexture();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<CarTextureUtils>& t);

private:
    engine::MaterialPropertyBlock& Mpb() { return _mpb; }
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
