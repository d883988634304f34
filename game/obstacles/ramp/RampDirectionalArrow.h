#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

namespace game {

/// One arrow beside a ramp, with the colours it can show for "up" and "down" (written through a
/// property block, so arrows sharing a material can differ). Scenes wire the colour operations.
class RampDirectionalArrow : public engine::Component {
public:
    glm::vec4 _upwardsColor{0, 1, 0, 1};
    glm::vec4 _upwardsEmission{0, 1, 0, 1};
    glm::vec4 _downwardsColor{1, 0, 0, 1};
    glm::vec4 _downwardsEmission{1, 0, 0, 1};

    void SetUpwardsColor();
    void SetDownwardsColor();
    engine::MaterialPropertyBlock& Mpb() { return _mpb; }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<RampDirectionalArrow>& t);

private:
    void Apply(const glm::vec4& color, const glm::vec4& emission);
    static int BaseColorId();
    static int EmissionColorId();

    engine::Ref<engine::MeshRenderer> _renderer;
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
