#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

/// A text label in a UI rectangle. `_fontSize` is in reference units; `_font` names the font (the
/// game's UI font by default). The colour is the Graphic's.
class Text : public Graphic {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Text>& t);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    const std::string& Font() const { return _font; }
    void SetFont(std::string font) { _font = std::move(font); }

private:
    std::string _text;
    int _fontSize = 40;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    std::string _font = "DejaVuSans";
};

} // namespace engine
