/*
 * Binds the outline's colour, offset and alpha switch to content; the class only stores these
 * settings.
 */
#include "engine/ui/Outline.h"

namespace engine {

CLEARWAY_REGISTER(Outline);

void Outline::Reflect(TypeBuilder<Outline>& t) {
    t.Field("_effectColor", &Outline::_effectColor);
    t.Field("_effectDistance", &Outline::_effectDistance);
    t.Field("_useGraphicAlpha", &Outline::_useGraphicAlpha);
}

} // namespace engine
