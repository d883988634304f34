/*
 * Runs a countdown in the tick and, once it has run out, darkens one light, lights the other and
 * swaps their roles. The two indices are always 0 and 1 in opposite order, and they select the
 * entry in all four arrays, so entry 0 of each array describes the same light.
 */
#include "game/player/CarSiren.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

namespace game {

namespace {
// The name is looked up on the first call and the id is kept for later ones.
int BaseColorId() {
    static const int id = engine::Material::PropertyToId("_BaseColor");
    return id;
}
int EmissionColorId() {
    static const int id = engine::Material::PropertyToId("_EmissionColor");
    return id;
}
} // namespace

bool CarSiren::OnValidate(std::string& problem) const {
    // Both indices are used on each toggle, so every array needs entries 0 and 1. Further entries
    // are allowed but not used.
    if (lightMaterialIndexArray.size() < 2 || _onBaseColorArray.size() < 2 || _offBaseColorArray.size() < 2 ||
        _emissionColorArray.size() < 2) {
        problem = "a siren needs two entries in lightMaterialIndexArray, _onBaseColorArray, "
                  "_offBaseColorArray and _emissionColorArray";
        return false;
    }
    return true;
}

void CarSiren::OnFirstFrame() {
    _onIndex = 0;
    _offIndex = 1;
}

void CarSiren::OnTick() {
    // The delay starts at 0, so the first tick toggles at once. The tick that brings it to zero or
    // below still returns: with a delay of 0.2 and 0.06 s frames, four ticks count down to -0.04
    // and the fifth toggles.
    if (_currentToggleDelay > 0.0f) {
        _currentToggleDelay -= engine::Time::DeltaTime();
        return;
    }
    if (lightMaterialIndexArray.size() >= 2 && _onBaseColorArray.size() >= 2 &&
        _offBaseColorArray.size() >= 2 && _emissionColorArray.size() >= 2) {
        // The first toggle darkens light 1 and lights light 0. After the swap, _onIndex names the
        // light that comes on next.
        StopEmitting(lightMaterialIndexArray[_offIndex], _offBaseColorArray[_offIndex]);
        StartEmitting(lightMaterialIndexArray[_onIndex], _onBaseColorArray[_onIndex],
                      _emissionColorArray[_onIndex]);
    }
    std::swap(_onIndex, _offIndex);
    // Reset, not carried over: toggles are the delay plus up to one frame apart.
    _currentToggleDelay = _toggleDelay;
}

void CarSiren::StopEmitting(int slot, const glm::vec4& baseColor) {
    engine::MeshRenderer* renderer = _renderer.Get();
    // A missing renderer or material leaves this light as it is, and the siren keeps its rhythm.
    if (engine::Material* material = renderer ? renderer->GetInstanceMaterial(slot) : nullptr) {
        material->SetColor(BaseColorId(), baseColor);
        // Black emission removes the glow; the base colour alone then shows the unlit lamp.
        material->SetColor(EmissionColorId(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
}

void CarSiren::StartEmitting(int slot, const glm::vec4& baseColor, const glm::vec4& emissionColor) {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (engine::Material* material = renderer ? renderer->GetInstanceMaterial(slot) : nullptr) {
        material->SetColor(BaseColorId(), baseColor);
        material->SetColor(EmissionColorId(), emissionColor);
    }
}

void CarSiren::Reflect(engine::TypeBuilder<CarSiren>& t) {
    t.Field("_renderer", &CarSiren::_renderer).Required();
    t.Field("lightMaterialIndexArray", &CarSiren::lightMaterialIndexArray);
    t.Field("_onBaseColorArray", &CarSiren::_onBaseColorArray);
    t.Field("_offBaseColorArray", &CarSiren::_offBaseColorArray);
    t.Field("_emissionColorArray", &CarSiren::_emissionColorArray);
    t.Field("_toggleDelay", &CarSiren::_toggleDelay).Range(0, 60);
}

CLEARWAY_REGISTER(CarSiren);

} // namespace game
