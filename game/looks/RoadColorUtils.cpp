/*
 * Pushes the configured colours to the renderer's material slots. OnValidate rejects a list longer
 * than the slot count, while creation and scene preview both go through TryApplyColor.
 */
#include "game/looks/RoadColorUtils.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <fmt/core.h>

namespace game {

int RoadColorUtils::AlbedoColorId() {
    // The property name is resolved once and the id is shared by all instances.
    static const int id = engine::Material::PropertyToId("_AlbedoColor");
    return id;
}

bool RoadColorUtils::OnValidate(std::string& problem) const {
    const engine::MeshRenderer* renderer = _renderer.Get();
    // Fewer colours than slots is allowed, and without a renderer there is nothing to compare
    // against.
    if (renderer && static_cast<int>(_colorArray.size()) > renderer->MaterialCount()) {
        problem = fmt::format(
            "/_colorArray: {} colours for a renderer with {} material slot{} (one colour per "
            "slot)",
            _colorArray.size(), renderer->MaterialCount(), renderer->MaterialCount() == 1 ? "" : "s");
        return false;
    }
    return true;
}

void RoadColorUtils::OnCreate() {
    TryApplyColor();
}

void RoadColorUtils::TryApplyColor() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer) {
        return;
    }
    // Bounds the index for both lists: 2 colours on 3 slots set slots 0 and 1 and leave slot 2
    // alone.
    int slots = std::min(static_cast<int>(_colorArray.size()), renderer->MaterialCount());
    for (int i = 0; i < slots; ++i) {
        _mpb.SetColor(AlbedoColorId(), _colorArray[i]);
        renderer->SetPropertyBlock(_mpb, i);
    }
}

void RoadColorUtils::Reflect(engine::TypeBuilder<RoadColorUtils>& t) {
    t.Field("_renderer", &RoadColorUtils::_renderer).Required();
    t.Field("_colorArray", &RoadColorUtils::_colorArray);
}

CLEARWAY_REGISTER(RoadColorUtils);

} // namespace game
