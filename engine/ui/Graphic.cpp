/*
 * Ties a drawn element to the RectTransform on its object, adding one when needed, and keeps that
 * rectangle's _graphic pointer in step with enabling and disabling.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

CLEARWAY_REGISTER(Graphic);

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("_color", &Graphic::_color);
    t.Field("_raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::OnCreate() {
    if (!GetComponent<RectTransform>()) {
        GetGameObject().AddComponent<RectTransform>();
    }
}

void Graphic::OnEnable() {
    _rect.Reset(GetComponent<RectTransform>());
    // The first Graphic enabled keeps the slot.
    if (RectTransform* rt = _rect.Get(); rt && !rt->_graphic) {
        rt->_graphic = this;
    }
}

void Graphic::OnDisable() {
    // Only the holder clears the slot.
    if (RectTransform* rt = _rect.Get(); rt && rt->_graphic == this) {
        rt->_graphic = nullptr;
    }
}

} // namespace engine
