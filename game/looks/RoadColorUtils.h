#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "foundation/rendering/EditTimeLooks.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Gives each material slot of a road piece its own albedo colour ("_AlbedoColor"), entry i of the
/// colour list going to slot i, through per-slot property blocks, so road pieces that share the
/// road material can differ. Applies on create and when a scene is previewed.
class RoadColorUtils : public engine::Component, public tools::IEditTimeLooks {
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<glm::vec4> _colorArray;

    /// The block the colours are written through (made on first use).
    engine::MaterialPropertyBlock& Mpb() { return _mpb; }
    void TryApplyColor();

    /// More colours than the renderer has slots fails the load.
    bool OnValidate(std::string& problem) const override;
    void OnCreate() override;
    void ApplyEditTimeLooks() override { TryApplyColor(); }
    static void Reflect(engine::TypeBuilder<RoadColorUtils>& t);

private:
    static int AlbedoColorId();
    engine::MaterialPropertyBlock _mpb;
};

} // namespace game
