/*
 * Gives an element a second scale for landscape and links itself to the RectTransform beside it,
 * where the canvas layout finds it. The upright scale is captured on enabling and is the base for
 * both orientations, so repeated calls do not compound.
 */
#include "engine/ui/LandscapeRect.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

CLEARWAY_REGISTER(LandscapeRect);

void LandscapeRect::Reflect(TypeBuilder<LandscapeRect>& t) {
    t.Field("_anchorMin", &LandscapeRect::_anchorMin);
    t.Field("_anchorMax", &LandscapeRect::_anchorMax);
    t.Field("_pivot", &LandscapeRect::_pivot);
    t.Field("_anchoredPosition", &LandscapeRect::_anchoredPosition);
    t.Field("_sizeDelta", &LandscapeRect::_sizeDelta);
    t.Field("_scale", &LandscapeRect::_scale).Range(0.01, 100);
}

void LandscapeRect::OnEnable() {
    const glm::vec3 s = GetTransform().LocalScale();
    _uprightScale = {s.x, s.y};
    if (RectTransform* rt = GetComponent<RectTransform>()) {
        rt->_landscape = this;
    }
}

void LandscapeRect::OnDisable() {
    // Restores the upright scale first; otherwise enabling again in landscape with `_scale` 1.5
    // would capture 1.5 as upright and grow to 2.25.
    ApplyScale(false);
    if (RectTransform* rt = GetComponent<RectTransform>(); rt && rt->_landscape == this) {
        rt->_landscape = nullptr;
    }
}

void LandscapeRect::ApplyScale(bool landscape) {
    if (_scale == 1.0f) {
        return;
    }
    Transform& t = GetTransform();
    const glm::vec3 s = t.LocalScale();
    const glm::vec2 want = landscape ? _uprightScale * _scale : _uprightScale;
    if (s.x != want.x || s.y != want.y) {
        t.SetLocalScale({want.x, want.y, s.z});
    }
}

} // namespace engine
