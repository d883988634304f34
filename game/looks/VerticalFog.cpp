/*
 * Sends the fog colour and intensity to the renderer on the same object. In play the renderer is
 * found on creation and the values are applied on the first frame; a preview does both in one
 * call.
 */
#include "game/looks/VerticalFog.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {
int ColorId() {
    static const int id = engine::Material::PropertyToId("_Color");
    return id;
}
int IntensityId() {
    static const int id = engine::Material::PropertyToId("_Intensity");
    return id;
}
} // namespace

void VerticalFog::OnCreate() {
    _renderer = GetComponent<engine::MeshRenderer>();
}

void VerticalFog::OnFirstFrame() {
    TryApplyColor();
    TryApplyIntensity();
}

void VerticalFog::ApplyEditTimeLooks() {
    // Looked up again here so that a preview does not depend on OnCreate having run.
    _renderer = GetComponent<engine::MeshRenderer>();
    TryApplyColor();
    TryApplyIntensity();
}

void VerticalFog::TryApplyColor() {
    if (_renderer) {
        _mpb.SetColor(ColorId(), _fogColor);
        _renderer->SetPropertyBlock(_mpb);
    }
}

void VerticalFog::TryApplyIntensity() {
    if (_renderer) {
        // The shared block still holds the colour set earlier, so sending it again keeps both
        // values.
        _mpb.SetFloat(IntensityId(), _fogIntensity);
        _renderer->SetPropertyBlock(_mpb);
    }
}

void VerticalFog::Reflect(engine::TypeBuilder<VerticalFog>& t) {
    t.Field("_fogColor", &VerticalFog::_fogColor);
    t.Field("_fogIntensity", &VerticalFog::_fogIntensity).Range(0, 100);
}

CLEARWAY_REGISTER(VerticalFog);

} // namespace game
