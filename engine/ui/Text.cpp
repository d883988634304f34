/*
 * Registers the label with the content system, taking the colour and hit-test fields from Graphic
 * and adding its own.
 */
#include "engine/ui/Text.h"

namespace engine {

CLEARWAY_REGISTER(Text);

namespace {
// The values run row by row, three to a row, so MiddleRight is 1 * 3 + 2 = 5.
const int s_enums = [] {
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                            {"UpperCenter", 1},
                                            {"UpperRight", 2},
                                            {"MiddleLeft", 3},
                                            {"MiddleCenter", 4},
                                            {"MiddleRight", 5},
                                            {"LowerLeft", 6},
                                            {"LowerCenter", 7},
                                            {"LowerRight", 8}});
    return 0;
}();
} // namespace

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("_text", &Text::_text);
    // SetFontSize applies the lower limit of 1 but no upper one.
    t.Field("_fontSize", &Text::_fontSize).Range(1, 1000);
    t.Field("_alignment", &Text::_alignment);
    t.Field("_font", &Text::_font);
}

} // namespace engine
