/*
 * Binds the label's five stored fields to their content names and registers the type so that scene
 * content can create it.
 */
#include "engine/ui/WorldText.h"

namespace engine {

CLEARWAY_REGISTER(WorldText);

void WorldText::Reflect(TypeBuilder<WorldText>& t) {
    t.Field("_text", &WorldText::_text);
    t.Field("_color", &WorldText::_color);
    t.Field("_size", &WorldText::_size).Range(0.0, 1e6);
    t.Field("_alignment", &WorldText::_alignment);
    t.Field("_font", &WorldText::_font);
}

} // namespace engine
