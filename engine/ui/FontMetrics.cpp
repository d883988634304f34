#include "engine/ui/FontMetrics.h"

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
constexpr unsigned MEASURED = 0x2200;
/// The code points the renderer bakes (Latin-1, general punctuation, the euro sign, arrows); it
/// draws any other as '?', so they measure as '?'.
constexpr std::pair<unsigned, unsigned> BAKED[] = {{32, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}};

unsigned NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned c = byte(i++);
    if (c < 0x80) {
        return c;
    }
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        return '?';
    }
    unsigned cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            return '?';
        }
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}
} // namespace

bool FontMetrics::Load(const std::string& path, std::string& error) {
    _advance.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read the font '{}': the file is missing or unreadable", path);
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.size() < 12 || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = fmt::format("cannot read the font '{}': it is not a TrueType font", path);
        return false;
    }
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

float FontMetrics::Advance(unsigned codePoint) const {
    if (codePoint < _advance.size() && _advance[codePoint] > 0.0f) {
        return _advance[codePoint];
    }
    return _question;
}

float FontMetrics::MeasureLine(std::string_view utf8, float size) const {
    float width = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        width += Advance(NextCodePoint(utf8, i)) * size;
    }
    return width;
}

void FontMetrics::WrapLines(std::string_view utf8, float size, float maxWidth,
                            std::vector<std::string_view>& lines) const {
    lines.clear();
    size_t lineStart = 0;
    while (lineStart <= utf8.size()) {
        const size_t newline = utf8.find('\n', lineStart);
        const size_t paragraphEnd = newline == std::string_view::npos ? utf8.size() : newline;
        size_t start = lineStart;
        while (true) {
            float width = 0.0f;
            size_t lastSpace = std::string_view::npos;
            size_t breakAt = paragraphEnd;
            for (size_t i = start; i < paragraphEnd;) {
                const size_t at = i;
                const unsigned cp = NextCodePoint(utf8, i);
                if (cp == ' ') {
                    lastSpace = at;
                }
                width += Advance(cp) * size;
                if (width > maxWidth && lastSpace != std::string_view::npos && maxWidth > 0.0f) {
                    breakAt = lastSpace;
                    break;
                }
            }
            lines.push_back(utf8.substr(start, breakAt - start));
            if (breakAt >= paragraphEnd) {
                break;
            }
            start = breakAt + 1;
        }
        if (newline == std::string_view::npos) {
            break;
        }
        lineStart = newline + 1;
    }
}

} // namespace engine
