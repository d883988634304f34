/*
 * Binds the five authored layout fields to content; layout results and the pointers to other
 * components are not bound.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

CLEARWAY_REGISTER(RectTransform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("_anchorMin", &RectTransform::_anchorMin);
    t.Field("_anchorMax", &RectTransform::_anchorMax);
    t.Field("_pivot", &RectTransform::_pivot);
    t.Field("_anchoredPosition", &RectTransform::_anchoredPosition);
    t.Field("_sizeDelta", &RectTransform::_sizeDelta);
}

} // namespace engine
