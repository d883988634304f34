/*
 * Builds one PNG grid out of many screenshots. Each picture is decoded to RGB, scaled to the
 * common tile size and given its label, and the finished tiles are then copied onto a
 * background-coloured sheet. Work stops at the first picture that cannot be read, before anything
 * is written. Images are held as tightly packed rows of three bytes a pixel, which the scaling,
 * the row copies and the PNG writer all rely on.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdint>
#include <fmt/core.h>
#include <fstream>
#include <iterator>
#include <stb_easy_font.h>
#include <stb_image.h>

// The engine's presentation backend holds a private copy of the writer; this is the tool's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace levels {

namespace {

// In pixels: the space between tiles and around the sheet's edge, and also the label box's inset
// from the tile's corner.
constexpr int GAP = 4;
constexpr uint8_t BACKGROUND = 24;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Does no range check. With x = 0 it gives the start of a whole row, which the row copies use.
    uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// Box-filters `src` down (or samples it up) to `width` × `height`.
Image Scaled(const uint8_t* src, int srcW, int srcH, int width, int height) {
    Image out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to but not including y1 feed this output row. Going from 100 rows to
        // 40, row 0 takes 0 to 1 and row 1 takes 2 to 4, so none is skipped or used twice. When
        // enlarging, both divisions can give the same row, and the max keeps one row in the box;
        // `n` below is then never zero.
        int y0 = y * srcH / height, y1 = std::max(y0 + 1, (y + 1) * srcH / height);
        for (int x = 0; x < width; ++x) {
            int x0 = x * srcW / width, x1 = std::max(x0 + 1, (x + 1) * srcW / width);
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = src + (static_cast<size_t>(sy) * srcW + sx) * 3;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* d = out.At(x, y);
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<uint8_t>(sum[c] / n);
            }
        }
    }
    return out;
}

// The right and bottom edges are exclusive. Clamping lets callers pass a rectangle that sticks out
// of the image, as a long label on a narrow tile does; what lies outside is not drawn.
void FillRect(Image& image, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    x0 = std::clamp(x0, 0, image.width);
    x1 = std::clamp(x1, 0, image.width);
    y0 = std::clamp(y0, 0, image.height);
    y1 = std::clamp(y1, 0, image.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
}

/// The level's number in the tile's top-left corner: white on a dark box, stb_easy_font's quads
/// drawn `scale` times as large.
void DrawLabel(Image& tile, const std::string& label, int scale) {
    if (label.empty()) {
        return;
    }
    // Matches the 16-byte vertex that stb_easy_font writes: three floats and four colour bytes.
    // Its layout must not change.
    struct Vertex {
        float x, y, z;
        unsigned char color[4];
    };
    // Room for 256 quads of four vertices. The buffer is static, so calls share it and must not
    // run at the same time.
    static Vertex buffer[4 * 256];
    // A copy, because the font functions take a pointer to non-const characters.
    std::string text = label;
    int quads = stb_easy_font_print(0, 0, text.data(), nullptr, buffer, sizeof buffer);
    int textW = stb_easy_font_width(text.data()) * scale;
    int textH = stb_easy_font_height(text.data()) * scale;
    const int margin = 3 * scale;
    const int left = GAP + margin, top = GAP + margin;
    FillRect(tile, GAP, GAP, left + textW + margin, top + textH + margin / 2, 0, 0, 0);
    for (int q = 0; q < quads; ++q) {
        const Vertex* v = &buffer[q * 4];
        // Takes the bounds over all four corners, so the order in which the font lists them does
        // not matter.
        float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
        }
        FillRect(tile, left + static_cast<int>(minX * scale), top + static_cast<int>(minY * scale),
                 left + static_cast<int>(maxX * scale), top + static_cast<int>(maxY * scale), 255, 255, 255);
    }
}

} // namespace

// `columns` is used as a divisor and must be at least 1. `output` is written last, after every
// picture has been read.
bool WriteContactSheet(const std::vector<SheetTile>& tiles, const std::string& output, int columns,
                       int tileWidth, std::string& error) {
    if (tiles.empty()) {
        error = "no pictures to put on the contact sheet";
        return false;
    }
    std::vector<Image> scaled;
    int tileHeight = 0;
    for (const SheetTile& t : tiles) {
        int w = 0, h = 0, channels = 0;
        // The engine's copy of the reader is built without file access: read the file here.
        std::ifstream in(t.png, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The final 3 asks for RGB whatever channels the file has, as Scaled steps through its
        // source three bytes at a time.
        uint8_t* pixels = bytes.empty()
                              ? nullptr
                              : stbi_load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      static_cast<int>(bytes.size()), &w, &h, &channels, 3);
        if (!pixels) {
            error = fmt::format("{}: cannot read the picture: {}", t.png, stbi_failure_reason());
            return false;
        }
        // The first picture sets the height for all tiles, so that the rows line up: 1920 × 1080
        // at a tile width of 320 gives 180. Zero means not set yet, hence the minimum of 1.
        if (tileHeight == 0) {
            tileHeight = std::max(1, static_cast<int>(static_cast<long>(tileWidth) * h / w));
        }
        scaled.push_back(Scaled(pixels, w, h, tileWidth, tileHeight));
        stbi_image_free(pixels);
        // Labels are drawn after scaling, so their size follows the tile and not the screenshot: a
        // width of 320 gives scale 3, and widths under 270 stay at 2.
        DrawLabel(scaled.back(), t.label, std::max(2, tileWidth / 90));
    }
    // Fewer pictures than columns make a narrower sheet. Rows are rounded up: 13 pictures in 5
    // columns need (13 + 4) / 5 = 3.
    int cols = std::min<int>(columns, static_cast<int>(tiles.size()));
    int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    Image sheet{cols * tileWidth + (cols + 1) * GAP, rows * tileHeight + (rows + 1) * GAP, {}};
    // The fill shows through in the gaps and in the unused places of the last row.
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, BACKGROUND);
    for (size_t i = 0; i < scaled.size(); ++i) {
        // Picture 7 in 5 columns lands in column 2 of row 1; with tiles of 320 × 180 its corner is
        // at x = 4 + 2 × 324 = 652, y = 4 + 184 = 188.
        int x0 = GAP + static_cast<int>(i % columns) * (tileWidth + GAP);
        int y0 = GAP + static_cast<int>(i / columns) * (tileHeight + GAP);
        for (int y = 0; y < tileHeight; ++y) {
            std::copy_n(scaled[i].At(0, y), static_cast<size_t>(tileWidth) * 3, sheet.At(x0, y0 + y));
        }
    }
    if (!stbi_write_png(output.c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3)) {
        error = fmt::format("cannot write the contact sheet '{}'", output);
        return false;
    }
    return true;
}

} // namespace levels
