#include "game/ui/HintText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/flow/FailMemory.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
/// The smallest a long tip is drawn at, of the line's size: smaller stops reading at a glance.
constexpr float MIN_TIP_SCALE = 0.75f;
} // namespace

size_t HintText::Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        n += (c & 0xC0) != 0x80; // every byte but a continuation starts a character
    }
    return n;
}

void HintText::OnCreate() {
    std::string title = _title;
    std::string line = _line;
    // The try after a failure opens on what went wrong and its tip: the fail screen fades to the
    // reload too fast to read them. The "?" card still shows the level's own hint.
    std::string failLine, failTip;
    const engine::Scene* scene = GetGameObject().GetScene();
    if (scene && FailMemory::TakeWords(scene->Name(), failLine, failTip) && !failTip.empty()) {
        title = std::move(failLine);
        line = std::move(failTip);
    }
    if (engine::Text* text = _titleText.Get()) {
        text->SetText(title);
    }
    if (engine::Text* text = _lineText.Get()) {
        // A fail tip may run past the hint's own limit: a smaller size keeps it to the rows the
        // plate has (the rows hold about the square of the shrink more characters).
        const size_t characters = Characters(line);
        if (characters > MAX_LINE) {
            const float shrink =
                std::max(MIN_TIP_SCALE, std::sqrt(static_cast<float>(MAX_LINE) / characters));
            text->SetFontSize(static_cast<int>(std::lround(text->FontSize() * shrink)));
        }
        text->SetText(line);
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
