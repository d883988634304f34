/*
 * Colours the arrow through a property block: each colour operation writes base and emission
 * colour into the block, then hands it to the renderer found at creation. Without a renderer the
 * block is still filled, but nothing is shown.
 */
#include "game/obstacles/ramp/RampDirectionalArrow.h"

#include "engine/event/MethodRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

int RampDirectionalArrow::BaseColorId() {
    // The static local looks the id up on the first call and keeps it for all arrows.
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}

int RampDirectionalArrow::EmissionColorId() {
    static const int id = engine::Material::PropertyToId("_EmissionColor");
    return id;
}

void RampDirectionalArrow::OnCreate() {
    _renderer = GetComponentInChildren<engine::MeshRenderer>(true);
}

void RampDirectionalArrow::SetUpwardsColor() {
    Apply(_upwardsColor, _upwardsEmission);
}

void RampDirectionalArrow::SetDownwardsColor() {
    Apply(_downwardsColor, _downwardsEmission);
}

void RampDirectionalArrow::Apply(const glm::vec4& color, const glm::vec4& emission) {
    // The block is not cleared first, so other properties set through Mpb() stay in it and reach
    // the renderer along with the colours.
    _mpb.SetColor(BaseColorId(), color);
    _mpb.SetColor(EmissionColorId(), emission);
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        renderer->SetPropertyBlock(_mpb);
    }
}

void RampDirectionalArrow::Reflect(engine::TypeBuilder<RampDirectionalArrow>& t) {
    t.Field("_upwardsColor", &RampDirectionalArrow::_upwardsColor);
    t.Field("_upwardsEmission", &RampDirectionalArrow::_upwardsEmission);
    t.Field("_downwardsColor", &RampDirectionalArrow::_downwardsColor);
    t.Field("_downwardsEmission", &RampDirectionalArrow::_downwardsEmission);
}

CLEARWAY_REGISTER(RampDirectionalArrow);
CLEARWAY_REGISTER_METHOD(RampDirectionalArrow, SetUpwardsColor);
CLEARWAY_REGISTER_METHOD(RampDirectionalArrow, SetDownwardsColor);

} // namespace game
