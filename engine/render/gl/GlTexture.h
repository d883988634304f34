#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

/// A 2D texture on the GPU: RGBA8 pictures or single-channel masks (glyph atlases).
class GlTexture {
public:
    enum class Format { Rgba8, R8 };

    GlTexture() = default;
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    /// Uploads `pixels` (width × height × 4 or × 1 bytes, rows bottom to top). False when the
    /// sizes do not match.
    bool Create(int width, int height, Format format, std::span<const uint8_t> pixels, bool smooth,
                std::string& error, bool repeat = true);
    /// Binds to a texture unit.
    void Bind(int unit) const;
    unsigned Id() const { return _id; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    unsigned _id = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace engine
