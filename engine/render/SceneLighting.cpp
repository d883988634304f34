/*
 * Keeps a program-wide list of enabled lighting components and turns fog settings into a blend
 * factor. OnEnable appends and OnDisable removes, so Active can take the last entry, and disabling
 * that one hands over to the one enabled before it.
 */
#include "engine/render/SceneLighting.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// The enabled instances, in enabling order (normally one per loaded scene).
std::vector<SceneLighting*>& EnabledLightings() {
    // Built on the first call, so it does not depend on static initialisation order.
    static std::vector<SceneLighting*> list;
    return list;
}
} // namespace

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
    t.Field("_ambientColor", &SceneLighting::_ambientColor);
    t.Field("_fog", &SceneLighting::_fog);
    t.Field("_fogColor", &SceneLighting::_fogColor);
    t.Field("_fogStart", &SceneLighting::_fogStart).Range(0, 1e6);
    t.Field("_fogEnd", &SceneLighting::_fogEnd).Range(0, 1e6);
}

SceneLighting* SceneLighting::Active() {
    auto& list = EnabledLightings();
    return list.empty() ? nullptr : list.back();
}

void SceneLighting::SetFogRange(float start, float end) {
    _fogStart = std::isfinite(start) ? std::max(start, 0.0f) : 0.0f;
    // Uses the start just stored, so an end that is not finite gives a wall there.
    _fogEnd = std::isfinite(end) ? std::max(end, 0.0f) : _fogStart;
}

float SceneLighting::FogFactor(float distance) const {
    if (!_fog || !std::isfinite(distance)) {
        // With fog on, positive infinity is fully fogged, while NaN fails the comparison and gives
        // 0.
        return _fog && distance > 0.0f ? 1.0f : 0.0f;
    }
    if (_fogEnd <= _fogStart) {
        return distance >= _fogStart ? 1.0f : 0.0f;
    }
    // With the default range of 30 to 120, a distance of 75 gives 45 / 90 = 0.5.
    return std::clamp((distance - _fogStart) / (_fogEnd - _fogStart), 0.0f, 1.0f);
}

void SceneLighting::OnEnable() {
    EnabledLightings().push_back(this);
}

void SceneLighting::OnDisable() {
    auto& list = EnabledLightings();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

CLEARWAY_REGISTER(SceneLighting);

} // namespace engine
