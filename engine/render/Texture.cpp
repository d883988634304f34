/*
 * Turns a texture asset's settings into an RGBA8 image in memory, with the bottom row first.
 * OnLoaded runs once the reflected fields are filled and picks one source: a solid or checker fill
 * computed here, or an image file read through the asset database. Each successful path ends in
 * SetPixels, which replaces size and bytes together and raises the revision. File images are
 * looked up in the shared cache before being read and are kept there after decoding, already
 * flipped.
 */
#include "engine/render/Texture.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/SharedContentCache.h"
#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/core.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

namespace {
struct EnumRegistration {
    EnumRegistration() {
        RegisterEnum<TextureFilter>("TextureFilter", {{"Point", 0}, {"Bilinear", 1}});
        RegisterEnum<TextureWrap>("TextureWrap", {{"Repeat", 0}, {"Clamp", 1}});
    }
};
// Constructing this object performs the registration, during static initialisation. The numbers
// must stay equal to the enumerator values in the header.
const EnumRegistration s_enums;

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. NaN and both infinities give 0,
// since rounding them to an integer has no defined result.
uint8_t ToByte(float v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char holds for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

void Texture::Reflect(TypeBuilder<Texture>& t) {
    t.Field("_file", &Texture::_file);
    t.Field("_procedural", &Texture::_procedural);
    t.Field("_width", &Texture::_width).Range(1, MAX_SIZE);
    t.Field("_height", &Texture::_height).Range(1, MAX_SIZE);
    t.Field("_cells", &Texture::_cells).Range(1, 1024);
    t.Field("_color", &Texture::_color);
    t.Field("_color2", &Texture::_color2);
    t.Field("_filter", &Texture::_filter);
    t.Field("_wrap", &Texture::_wrap);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    // The size fields start at 64 × 64 before any pixels exist, so they cannot tell whether there
    // is something to read.
    if (_pixels.empty()) {
        return glm::vec4(0.0f);
    }
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    // Four bytes per texel, row after row: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) *
    // 4 = 36.
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The checks come before any write, so a refused image leaves the old one and its revision as
    // they were. The signs are tested before the cast to size_t, where a negative width would turn
    // into a huge number.
    if (width <= 0 || height <= 0 || width > MAX_SIZE || height > MAX_SIZE ||
        rgba.size() != static_cast<size_t>(width) * height * 4) {
        return false;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_revision;
    return true;
}

bool Texture::LoadImage(const uint8_t* bytes, size_t size, const std::string& displayName,
                        std::string& error) {
    if (!bytes || size == 0) {
        error = fmt::format("{}: the image file is empty", displayName);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand the image to RGBA, so the buffer holds w * h * 4 bytes whatever
    // channel count the file had.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        error = fmt::format("{}: cannot decode the image ({})", displayName, stbi_failure_reason());
        return false;
    }
    if (w > MAX_SIZE || h > MAX_SIZE) {
        // stb owns this buffer, so each way out after a successful decode has to free it.
        stbi_image_free(data);
        error = fmt::format("{}: {}x{} is larger than {} pixels a side", displayName, w, h, MAX_SIZE);
        return false;
    }
    // Image files store the top row first; keep the bottom row first like the renderer.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With three rows, target row 0 comes from source row 2, row 1 from row 1 and row 2 from
        // row 0.
        std::copy_n(data + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes, rgba.data() + y * rowBytes);
    }
    stbi_image_free(data);
    SetPixels(w, h, std::move(rgba));
    return true;
}

void Texture::FillSolid(int width, int height, const glm::vec4& color) {
    width = std::clamp(width, 1, MAX_SIZE);
    height = std::clamp(height, 1, MAX_SIZE);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::copy_n(c, 4, &rgba[i]);
    }
    SetPixels(width, height, std::move(rgba));
}

void Texture::FillChecker(int width, int height, int cells, const glm::vec4& a, const glm::vec4& b) {
    width = std::clamp(width, 1, MAX_SIZE);
    height = std::clamp(height, 1, MAX_SIZE);
    // More squares than pixels on the longer side could not be shown.
    cells = std::clamp(cells, 1, std::max(width, height));
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const uint8_t ca[4] = {ToByte(a.r), ToByte(a.g), ToByte(a.b), ToByte(a.a)};
    const uint8_t cb[4] = {ToByte(b.r), ToByte(b.g), ToByte(b.b), ToByte(b.a)};
    for (int y = 0; y < height; ++y) {
        // Integer division spreads the squares evenly even when they do not divide the size: 10
        // pixels in 4 cells give widths of 3, 2, 3 and 2.
        int cy = y * cells / height;
        for (int x = 0; x < width; ++x) {
            int cx = x * cells / width;
            std::copy_n(((cx + cy) % 2 == 0) ? ca : cb, 4, &rgba[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
    SetPixels(width, height, std::move(rgba));
}

bool Texture::OnLoaded(std::string& error) {
    // Lower case is used for matching only; the error for an unknown name quotes the text as
    // written.
    std::string procedural = Lower(_procedural);
    if (!_file.empty() && !procedural.empty()) {
        error = "a texture is either \"_file\" or \"_procedural\", not both";
        return false;
    }
    // Here _width and _height are inputs from the asset. For a file they are overwritten with the
    // decoded size.
    if (procedural == "solid") {
        FillSolid(_width, _height, _color);
        return true;
    }
    if (procedural == "checker") {
        FillChecker(_width, _height, _cells, _color, _color2);
        return true;
    }
    if (!procedural.empty()) {
        error = fmt::format("unknown procedural texture '{}' (use solid or checker)", _procedural);
        return false;
    }
    if (_file.empty()) {
        error = "a texture needs \"_file\" (a PNG under the assets folder) or \"_procedural\"";
        return false;
    }
    AssetDatabase* db = SourceDatabase();
    if (!db) {
        error = fmt::format("texture file '{}': no asset database to read it from", _file);
        return false;
    }
    std::string pathError;
    auto normal = db->Normalize(_file, pathError);
    if (!normal) {
        error = fmt::format("texture file: {}", pathError);
        return false;
    }
    // The validator builds every scene in a world of its own: decode each image file once for all.
    SharedContentCache* shared = SharedContentCache::Current();
    const std::string display = db->DisplayPath(*normal);
    if (shared) {
        if (const SharedContentCache::Image* kept = shared->FindImage(display)) {
            // SetPixels takes its bytes by value, so this copies the cached image and leaves the
            // cache's own intact.
            return SetPixels(kept->width, kept->height, kept->rgba);
        }
    }
    std::string bytes;
    if (!db->ReadText(*normal, bytes, error)) {
        return false;
    }
    if (!LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), display, error)) {
        return false;
    }
    if (shared) {
        // LoadImage has put the decoded size and flipped rows in the members, so a later hit needs
        // neither decoding nor flipping. The key must be the same display path that FindImage
        // uses.
        shared->KeepImage(display, {_width, _height, _pixels});
    }
    return true;
}

CLEARWAY_REGISTER(Texture);

} // namespace engine
