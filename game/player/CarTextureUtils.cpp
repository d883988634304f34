/*
 * Puts one texture into a property block at creation and hands that block to each listed renderer.
 * Calling TryApplyTexture again after changing the texture or the list applies the new values.
 */
#include "game/player/CarTextureUtils.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void CarTextureUtils::OnCreate() {
    TryApplyTexture();
}

void CarTextureUtils::TryApplyTexture() {
    const engine::Texture* texture = _texture2D.Get();
    // Without a texture no block is set, so the renderers keep the look they have.
    if (_rendererArray.empty() || !texture) {
        return;
    }
    static const int albedoMap = engine::Material::PropertyToId("_AlbedoMap");
    Mpb().SetTexture(albedoMap, texture);
    for (const engine::Ref<engine::MeshRenderer>& handle : _rendererArray) {
        // An empty entry is skipped, and the remaining renderers still get the texture.
        if (engine::MeshRenderer* renderer = handle.Get()) {
            renderer->SetPropertyBlock(Mpb(), _bodyMaterialIndex);
        }
    }
}

void CarTextureUtils::Reflect(engine::TypeBuilder<CarTextureUtils>& t) {
    t.Field("_rendererArray", &CarTextureUtils::_rendererArray);
    t.Field("_texture2D", &CarTextureUtils::_texture2D);
    t.Field("_bodyMaterialIndex", &CarTextureUtils::_bodyMaterialIndex).Range(0, 63);
}

CLEARWAY_REGISTER(CarTextureUtils);

} // namespace game
