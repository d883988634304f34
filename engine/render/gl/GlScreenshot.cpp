// Screenshots: the one translation unit that holds stb_image_write.
#include "engine/render/gl/GlRenderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
// Private to this file, so that a program may hold its own copy of the writer (a test does).
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <fmt/core.h>

namespace engine {

bool GlRenderer::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    if (!ReadPixels(rgba, size)) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * size.y * 3);
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    if (!stbi_write_png(path.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3)) {
        error = fmt::format("cannot write the screenshot '{}'", path);
        return false;
    }
    return true;
}

} // namespace engine
