#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How wide a line of UI text is, without a renderer: the advance widths of a TrueType font read
/// from its file, so the layout of a canvas can be judged headless (does a label fit its box?).
/// Lines break as the renderer breaks them: at newlines, and at the last space that keeps a line
/// inside the width (a single word wider than the line stays whole).
class FontMetrics {
public:
    /// Reads the font. False, with the file named in `error`, when it is missing or not a font.
    bool Load(const std::string& path, std::string& error);
    bool IsLoaded() const { return !_advance.empty(); }

    /// The advance width of one line at `size` pixels high (code points the font lacks count as
    /// '?', as the renderer draws them).
    float MeasureLine(std::string_view utf8, float size) const;
    /// Breaks text into lines no wider than `maxWidth` at `size` pixels; `lines` is cleared first
    /// and views into `utf8`.
    void WrapLines(std::string_view utf8, float size, float maxWidth,
                   std::vector<std::string_view>& lines) const;

private:
    float Advance(unsigned codePoint) const;

    std::vector<float> _advance; ///< per code point below 0x2200, in em (0: not in the font)
    float _question = 0.5f;
};

} // namespace engine
