/*
 * Reads a font's advance widths into a table once, then measures and wraps text from that table
 * alone. Load must succeed before the widths mean anything for a real font; until then every
 * character counts as the default width of `_question`.
 */
#include "engine/ui/FontMetrics.h"

#include "engine/ui/TextLines.h"

// A private copy of the reader: the renderer's own is compiled into the presentation library.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <fmt/core.h>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

namespace {
// The table size, one past the highest code point it can hold; each range in BAKED must end below
// it, as Load indexes the table without a check.
constexpr unsigned MEASURED = 0x2200;
/// The code points the renderer bakes (Latin-1, general punctuation, the euro sign, arrows); it
/// draws any other as '?', so they measure as '?'.
constexpr std::pair<unsigned, unsigned> BAKED[] = {{32, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}};

} // namespace

bool FontMetrics::Load(const std::string& path, std::string& error) {
    // Emptied first, so a failed load leaves IsLoaded false even if an earlier font had been read.
    _advance.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read the font '{}': the file is missing or unreadable", path);
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The length is checked first because the reader is handed only a pointer, without a size.
    if (data.size() < 12 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = fmt::format("cannot read the font '{}': it is not a TrueType font", path);
        return false;
    }
    // Scaled for a height of one pixel, so a stored 0.5 becomes 20 pixels at size 40.
    const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    _advance.assign(MEASURED, 0.0f);
    for (auto [first, count] : BAKED) {
        for (unsigned cp = first; cp < first + count; ++cp) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
            _advance[cp] = static_cast<float>(advance) * scale;
        }
    }
    _question = _advance['?'];
    return true;
}

// Code points beyond the table and entries left at zero both take the width of '?'.
float FontMetrics::Advance(unsigned codePoint) const {
    if (codePoint < _advance.size() && _advance[codePoint] > 0.0f) {
        return _advance[codePoint];
    }
    return _question;
}

float FontMetrics::MeasureLine(std::string_view utf8, float size) const {
    float width = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        // NextCodePoint moves `i` on past the character it reads, which is why the loop has no
        // step of its own.
        width += Advance(NextCodePoint(utf8, i)) * size;
    }
    return width;
}

void FontMetrics::WrapLines(std::string_view utf8, float size, float maxWidth,
                            std::vector<std::string_view>& lines) const {
    WrapTextLines(
        utf8, maxWidth, [&](uint32_t cp) { return Advance(cp) * size; }, lines);
}

} // namespace engine
