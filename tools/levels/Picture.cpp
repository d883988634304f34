/*
 * Draws filled rectangles and text into a packed RGB buffer and saves it as a PNG. Text goes
 * through the same clipped fill as everything else, so drawing partly or wholly outside the
 * picture is harmless.
 */
#include "Picture.h"

#include <algorithm>
#include <stb_easy_font.h>

// The engine's presentation backend holds a private copy of the writer; this is the tool's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace levels {

Picture::Picture(int w, int h, uint8_t grey)
    : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, grey) {}

void Picture::FillRect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    // After clamping, a rectangle outside the picture or with swapped corners has an empty range
    // and draws nothing, so At is only called inside the buffer.
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = At(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
}

void Picture::DrawText(int x, int y, const std::string& text, int scale, uint8_t r, uint8_t g, uint8_t b) {
    struct Vertex {
        float x, y, z;
        unsigned char color[4];
    };
    // Room for 512 quads of four vertices, in the 16-byte layout the font library writes. It stops
    // when the buffer is full, so the rest of a very long text is not drawn.
    static Vertex buffer[4 * 512];
    std::string copy = text;
    int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof buffer);
    for (int q = 0; q < quads; ++q) {
        const Vertex* v = &buffer[q * 4];
        // The glyph quads are axis-aligned, so their bounds are the whole shape. At scale 3, a
        // quad from 2 to 5 fills pixels 6 to 14 from `x`.
        float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
        }
        FillRect(x + static_cast<int>(minX * scale), y + static_cast<int>(minY * scale),
                 x + static_cast<int>(maxX * scale), y + static_cast<int>(maxY * scale), r, g, b);
    }
}

int Picture::TextWidth(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_width(copy.data()) * scale;
}

int Picture::TextHeight(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_height(copy.data()) * scale;
}

bool Picture::WritePng(const std::string& file) const {
    // The last argument is the row stride in bytes: rows follow each other without padding.
    return stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

} // namespace levels
