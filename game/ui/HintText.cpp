#include "game/ui/HintText.h"

#include "engine/ui/Text.h"

namespace game {

size_t HintText::Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        n += (c & 0xC0) != 0x80; // every byte but a continuation starts a character
    }
    return n;
}

void HintText::OnCreate() {
    if (engine::Text* title = _titleText.Get()) {
        title->SetText(_title);
    }
    if (engine::Text* line = _lineText.Get()) {
        line->SetText(_line);
    }
}

void HintText::Reflect(engine::TypeBuilder<HintText>& t) {
    t.Field("_title", &HintText::_title);
    t.Field("_line", &HintText::_line);
    t.Field("_titleText", &HintText::_titleText).Required();
    t.Field("_lineText", &HintText::_lineText).Required();
    t.Retired("_targetScaleFactor", "the hint no longer pulses: it sits still on its plate");
    t.Retired("_scaleDuration", "the hint no longer pulses: it sits still on its plate");
}

CLEARWAY_REGISTER(HintText);

} // namespace game
