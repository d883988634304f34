#pragma once

#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlTexture.h"

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A TrueType font baked into a single-channel glyph atlas (Latin-1, general punctuation such as
/// dashes, quotes and the ellipsis, arrows, the euro sign), laid out as textured quads in pixels
/// with y up.
class GlFont {
public:
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    /// Reads and bakes the font at `bakePixels` high. False, with the file named in `error`, when
    /// it is missing or not a font.
    bool Load(const std::string& path, float bakePixels, std::string& error);

    /// Appends the quads of a single line whose baseline starts at `origin`, `size` pixels high.
    /// Characters outside the atlas are drawn as '?'. Returns the advance width.
    float AppendLine(std::string_view utf8, glm::vec2 origin, float size, const glm::vec4& color,
                     std::vector<GlVertex>& vertices, std::vector<uint32_t>& indices) const;
    /// The advance width of a line at `size` pixels.
    float MeasureLine(std::string_view utf8, float size) const;
    /// Breaks text into lines no wider than `maxWidth` at `size` pixels: at newlines, and at spaces
    /// where a line would overflow (a single word wider than the line stays whole). `lines` is
    /// cleared first and views into `utf8`.
    void WrapLines(std::string_view utf8, float size, float maxWidth,
                   std::vector<std::string_view>& lines) const;
    /// True when the atlas holds the code point.
    bool HasGlyph(uint32_t codePoint) const;
    /// Distance from the baseline up to the top of capitals and down to descenders, at `size`.
    float Ascent(float size) const { return _ascent * size; }
    float Descent(float size) const { return _descent * size; }

    const GlTexture& Atlas() const { return _atlas; }
    bool IsLoaded() const { return _loaded; }

private:
    struct Glyph {
        float x0, y0, x1, y1;           ///< atlas rectangle in pixels (y down)
        float xoff, yoff, xoff2, yoff2; ///< quad corners from the pen position (y down)
        float xadvance;
    };
    struct Range {
        uint32_t first;
        uint32_t count;
        size_t offset; ///< index of its first glyph in _glyphs
    };
    const Glyph& GlyphFor(uint32_t codePoint) const;

    GlTexture _atlas;
    std::vector<Glyph> _glyphs;
    std::vector<Range> _ranges;
    glm::ivec2 _atlasSize{0};
    float _bakePixels = 1.0f;
    float _ascent = 0.8f;
    float _descent = 0.2f;
    bool _loaded = false;
};

} // namespace engine
