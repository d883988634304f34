/*
 * Owns one GL texture object: uploads pixel data into it, binds it for drawing and deletes it on
 * destruction. The name is created on the first successful size check and reused by later uploads,
 * so an object can be refilled without its id changing. All of these calls act on the current GL
 * context.
 */
#include "engine/render/gl/GlTexture.h"

#include "engine/render/gl/GlApi.h"
#include <fmt/core.h>

namespace engine {

GlTexture::~GlTexture() {
    if (_id) {
        glDeleteTextures(1, &_id);
    }
}

bool GlTexture::Create(int width, int height, Format format, std::span<const uint8_t> pixels, bool smooth,
                       std::string& error, bool repeat) {
    size_t channels = format == Format::Rgba8 ? 4 : 1;
    // Checked before any GL call, so a rejected upload leaves the old picture and size intact. A
    // 2x3 Rgba8 image needs 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * channels) {
        error = fmt::format("texture of {}x{} needs {} bytes, got {}", width, height,
                            static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * channels,
                            pixels.size());
        return false;
    }
    if (!_id) {
        glGenTextures(1, &_id);
    }
    _width = width;
    _height = height;
    glBindTexture(GL_TEXTURE_2D, _id);
    // Rows are tightly packed. GL's default alignment of 4 would expect padding after each row of
    // a 3-pixel-wide R8 mask and skew it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::Rgba8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    }
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void GlTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, _id);
}

} // namespace engine
