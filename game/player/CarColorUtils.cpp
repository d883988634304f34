/*
 * Writes one colour into a property block at creation and hands that block to each listed
 * renderer. Calling TryApplyTexture again after changing the colour or the list applies the new
 * values.
 */
#include "game/player/CarColorUtils.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void CarColorUtils::OnCreate() {
    TryApplyTexture();
}

void CarColorUtils::TryApplyTexture() {
    if (_rendererArray.empty()) {
        return;
    }
    static const int albedoColor = engine::Material::PropertyToId("_AlbedoColor");
    Mpb().SetColor(albedoColor, _color);
    for (const engine::Ref<engine::MeshRenderer>& handle : _rendererArray) {
        // An empty entry is skipped, and the remaining renderers are still painted.
        if (engine::MeshRenderer* renderer = handle.Get()) {
            renderer->SetPropertyBlock(Mpb(), _bodyMaterialIndex);
        }
    }
}

void CarColorUtils::Reflect(engine::TypeBuilder<CarColorUtils>& t) {
    t.Field("_rendererArray", &CarColorUtils::_rendererArray);
    t.Field("_color", &CarColorUtils::_color);
    t.Field("_bodyMaterialIndex", &CarColorUtils::_bodyMaterialIndex).Range(0, 63);
}

CLEARWAY_REGISTER(CarColorUtils);

} // namespace game
