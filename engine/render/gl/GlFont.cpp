/*
 * Bakes a fixed set of code points from a TrueType file into a one-channel atlas, then lays out
 * UTF-8 lines as textured quads. Load packs the glyphs in the order of RANGES and records where
 * each range starts in _glyphs; GlyphFor relies on the two staying in step. Glyph sizes are stored
 * in bake pixels, and the layout methods scale them by the wanted size over _bakePixels. Until
 * Load succeeds, lines measure zero and produce no quads.
 */
#include "engine/render/gl/GlFont.h"

#include "engine/ui/TextLines.h"

// A real rectangle packer for the glyph atlas (stb_truetype falls back to a row packer without).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <fmt/core.h>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

namespace {
/// The code points baked: Latin-1, general punctuation, the euro sign, arrows.
constexpr std::pair<uint32_t, uint32_t> RANGES[] = {{32, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}};
} // namespace

bool GlFont::Load(const std::string& path, float bakePixels, std::string& error) {
    // Cleared first and set again on the last step, so a failed reload leaves the font unloaded
    // even if an earlier one had worked.
    _loaded = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot load the UI font '{}': the file is missing or unreadable", path);
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The length test must come first: stb reads the 12-byte header without knowing how long the
    // buffer is.
    if (data.size() < 12 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = fmt::format("cannot load the UI font '{}': it is not a TrueType font", path);
        return false;
    }
    // Sizes below 4 are raised to 4, and so is NaN because the comparison is then false. This also
    // keeps later divisions by _bakePixels valid.
    _bakePixels = bakePixels > 4.0f ? bakePixels : 4.0f;
    _atlasSize = {1024, 512};
    size_t total = 0;
    for (auto [first, count] : RANGES) {
        total += count;
    }
    // Sized once for 224 + 24 + 1 + 4 = 253 glyphs. The ranges below keep pointers into it, so it
    // must not grow afterwards.
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> ranges;
    size_t offset = 0;
    for (auto [first, count] : RANGES) {
        stbtt_pack_range r{};
        r.font_size = _bakePixels;
        r.first_unicode_codepoint_in_range = static_cast<int>(first);
        r.num_chars = static_cast<int>(count);
        r.chardata_for_range = &packed[offset];
        ranges.push_back(r);
        offset += count;
    }
    std::vector<uint8_t> pixels;
    bool fitted = false;
    // Tries heights of 512, 1024 and 2048 at a width of 1024. Each try starts from a blank image,
    // as a failed one may have drawn some glyphs.
    for (int attempt = 0; attempt < 3 && !fitted; ++attempt) {
        pixels.assign(static_cast<size_t>(_atlasSize.x) * _atlasSize.y, 0);
        stbtt_pack_context pack;
        // The padding of 1 keeps a texel between glyphs, so linear filtering does not pick up a
        // neighbour's edge.
        if (stbtt_PackBegin(&pack, pixels.data(), _atlasSize.x, _atlasSize.y, 0, 1, nullptr)) {
            fitted = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(),
                                          static_cast<int>(ranges.size())) != 0;
            stbtt_PackEnd(&pack);
        }
        if (!fitted) {
            _atlasSize.y *= 2; // did not fit: a taller atlas
        }
    }
    if (!fitted) {
        error =
            fmt::format("cannot load the UI font '{}': {} px glyphs do not fit an atlas", path, bakePixels);
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    float scale = stbtt_ScaleForPixelHeight(&info, _bakePixels);
    // Stored per pixel of text height, so Ascent and Descent just multiply by the size. The font
    // gives descent as a negative number, hence the sign change.
    _ascent = ascent * scale / _bakePixels;
    _descent = -descent * scale / _bakePixels;
    _glyphs.clear();
    _ranges.clear();
    offset = 0;
    for (auto [first, count] : RANGES) {
        // The offsets come out as 0, 224, 248 and 249, matching the order in which packed was
        // filled.
        _ranges.push_back({first, count, offset});
        offset += count;
    }
    for (const stbtt_packedchar& b : packed) {
        _glyphs.push_back({float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xoff2,
                           b.yoff2, b.xadvance});
    }
    // The atlas is uploaded upside down so that texture v grows upward like our screen y.
    std::vector<uint8_t> flipped(pixels.size());
    // Atlas row 0 lands in the last row. AppendLine makes up for this with v = 1 - y * invH.
    for (int y = 0; y < _atlasSize.y; ++y) {
        std::copy_n(&pixels[static_cast<size_t>(y) * _atlasSize.x], _atlasSize.x,
                    &flipped[static_cast<size_t>(_atlasSize.y - 1 - y) * _atlasSize.x]);
    }
    if (!_atlas.Create(_atlasSize.x, _atlasSize.y, GlTexture::Format::R8, flipped, true, error)) {
        return false;
    }
    _loaded = true;
    return true;
}

bool GlFont::HasGlyph(uint32_t codePoint) const {
    for (const Range& r : _ranges) {
        if (codePoint >= r.first && codePoint < r.first + r.count) {
            return true;
        }
    }
    return false;
}

// The euro sign 0x20AC is entry 0 of the third range, so it is glyph 248. The fallback needs
// loaded ranges, the first of which must contain '?': 63 - 32 gives glyph 31.
const GlFont::Glyph& GlFont::GlyphFor(uint32_t codePoint) const {
    for (const Range& r : _ranges) {
        if (codePoint >= r.first && codePoint < r.first + r.count) {
            return _glyphs[r.offset + (codePoint - r.first)];
        }
    }
    return _glyphs['?' - _ranges[0].first];
}

void GlFont::WrapLines(std::string_view utf8, float size, float maxWidth,
                       std::vector<std::string_view>& lines) const {
    const float scale = size / _bakePixels;
    WrapTextLines(
        utf8, maxWidth, [&](uint32_t cp) { return (_loaded ? GlyphFor(cp).xadvance : 0.0f) * scale; }, lines);
}

float GlFont::MeasureLine(std::string_view utf8, float size) const {
    if (!_loaded) {
        return 0.0f;
    }
    float scale = size / _bakePixels;
    float width = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        // NextCodePoint moves i forward, which is why the loop has no step of its own. The sum
        // uses the same advances as AppendLine, so the two widths agree.
        width += GlyphFor(NextCodePoint(utf8, i)).xadvance * scale;
    }
    return width;
}

float GlFont::AppendLine(std::string_view utf8, glm::vec2 origin, float size, const glm::vec4& color,
                         std::vector<GlVertex>& vertices, std::vector<uint32_t>& indices) const {
    if (!_loaded) {
        return 0.0f;
    }
    float scale = size / _bakePixels;
    float x = origin.x;
    float invW = 1.0f / static_cast<float>(_atlasSize.x);
    float invH = 1.0f / static_cast<float>(_atlasSize.y);
    for (size_t i = 0; i < utf8.size();) {
        const Glyph& g = GlyphFor(NextCodePoint(utf8, i));
        // Blank glyphs such as the space have an empty rectangle: they move the pen but add no
        // quad.
        if (g.x1 > g.x0) {
            // stb gives offsets with y down from the baseline; ours grows up.
            float left = x + g.xoff * scale;
            float right = x + g.xoff2 * scale;
            // A yoff of -18 at scale 0.5 puts the top 9 pixels above the baseline.
            float top = origin.y - g.yoff * scale;
            float bottom = origin.y - g.yoff2 * scale;
            float u0 = g.x0 * invW, u1 = g.x1 * invW;
            float vTop = 1.0f - g.y0 * invH, vBottom = 1.0f - g.y1 * invH;
            // The lists may already hold other quads, so indices count from the current end.
            uint32_t base = static_cast<uint32_t>(vertices.size());
            glm::vec3 n(0.5f, 0.5f, 0.0f);
            vertices.push_back({{left, bottom, 0.0f}, n, {u0, vBottom}, color});
            vertices.push_back({{right, bottom, 0.0f}, n, {u1, vBottom}, color});
            vertices.push_back({{right, top, 0.0f}, n, {u1, vTop}, color});
            vertices.push_back({{left, top, 0.0f}, n, {u0, vTop}, color});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        x += g.xadvance * scale;
    }
    return x - origin.x;
}

} // namespace engine
