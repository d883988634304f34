#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Paints the body slot of the model's renderers with one colour ("_AlbedoColor"), so models can
/// share one body material and still differ in colour.
class CarColorUtils : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> _rendererArray;
    glm::vec4 _color{1.0f};
    int _bodyMaterialIndex = 0;

    /// Applies the colour to the body slot of every renderer (nothing without renderers).
    void TryApplyTexture();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<CarColorUtils>& t);

private:
    engine::MaterialPropertyBlock& Mpb() { return _mpb; }
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
