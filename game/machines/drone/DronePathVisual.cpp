/*
 * Fills one property block with the scroll velocity and alpha when the component is created and
 * sets it on the renderer's material slots. Nothing writes it again, so later changes to the
 * fields do not reach the renderer.
 */
#include "game/machines/drone/DronePathVisual.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

int DronePathVisual::SpeedId() {
    // A function-local static looks the name up on the first call and reuses the id for every
    // instance.
    static const int id = engine::Material::PropertyToId("_Speed");
    return id;
}

int DronePathVisual::BaseAlphaId() {
    static const int id = engine::Material::PropertyToId("_BaseAlpha");
    return id;
}

engine::MaterialPropertyBlock& DronePathVisual::Mpb() {
    return _mpb;
}

void DronePathVisual::OnCreate() {
    _renderer = GetComponent<engine::MeshRenderer>();
    engine::MaterialPropertyBlock& block = Mpb();
    block.SetVector(SpeedId(), glm::vec4(_speedDirection.x, _speedDirection.y, 0.0f, 0.0f));
    block.SetFloat(BaseAlphaId(), _alpha);
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        // Covers slots 0 to _totalMaterial - 1, so 3 means slots 0, 1 and 2, and 0 sets none.
        for (int slot = 0; slot < _totalMaterial; ++slot) {
            renderer->SetPropertyBlock(block, slot);
        }
    }
}

void DronePathVisual::Reflect(engine::TypeBuilder<DronePathVisual>& t) {
    t.Field("_speedDirection", &DronePathVisual::_speedDirection);
    t.Field("_alpha", &DronePathVisual::_alpha).Range(0, 1);
    t.Field("_totalMaterial", &DronePathVisual::_totalMaterial).Range(0, 64);
}

CLEARWAY_REGISTER(DronePathVisual);

} // namespace game
