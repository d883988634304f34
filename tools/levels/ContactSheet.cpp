/*
 * Turns a list of screenshots into one PNG grid. Each picture is decoded to three bytes per pixel,
 * averaged down (or enlarged) to a common tile size, labelled, and kept in memory until the
 * sheet's size is known; the tiles are then copied in and the sheet is written. The first picture
 * sets the tile height for the whole sheet, so the order of the list decides more than the layout.
 * A picture that cannot be decoded ends the work before the output file is touched.
 */
#include "ContactSheet.h"

#include "Picture.h"

#include <algorithm>
#include <cstdint>
#include <fmt/core.h>
#include <fstream>
#include <iterator>
#include <stb_image.h>

namespace levels {

namespace {

constexpr int GAP = 4;
constexpr uint8_t BACKGROUND = 24;

using Image = Picture;

/// Box-filters `src` down (or samples it up) to `width` × `height`.
Image Scaled(const uint8_t* src, int srcW, int srcH, int width, int height) {
    Image out(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // The source rows that output row y covers, y1 excluded. Shrinking 10 rows to 4, y = 1
        // takes rows 2 to 4 and y = 2 starts at 5, so no row is skipped. When enlarging, the range
        // could be empty (2 rows to 4, y = 0 gives 0 to 0); the max keeps one row in it.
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
            // At least 1, because both ranges hold at least one row and column, so the division
            // below is never by zero.
            uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* d = out.At(x, y);
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<uint8_t>(sum[c] / n);
            }
        }
    }
    return out;
}

/// The level's number in the tile's top-left corner: white on a dark box, stb_easy_font's quads
/// drawn `scale` times as large.
void DrawLabel(Image& tile, const std::string& label, int scale) {
    if (label.empty()) {
        return;
    }
    const int margin = 3 * scale;
    const int left = GAP + margin, top = GAP + margin;
    tile.FillRect(GAP, GAP, left + Picture::TextWidth(label, scale) + margin,
                  top + Picture::TextHeight(label, scale) + margin / 2, 0, 0, 0);
    tile.DrawText(left, top, label, scale, 255, 255, 255);
}

} // namespace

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
        uint8_t* pixels = bytes.empty()
                              ? nullptr
                              : stbi_load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                      static_cast<int>(bytes.size()), &w, &h, &channels, 3);
        if (!pixels) {
            error = fmt::format("{}: cannot read the picture: {}", t.png, stbi_failure_reason());
            return false;
        }
        if (tileHeight == 0) {
            // Multiplies before dividing, as a long, to keep the proportion: a 540x960 picture at
            // tile width 270 gives 480. Later pictures take this height too, and are stretched if
            // their shape differs.
            tileHeight = std::max(1, static_cast<int>(static_cast<long>(tileWidth) * h / w));
        }
        scaled.push_back(Scaled(pixels, w, h, tileWidth, tileHeight));
        stbi_image_free(pixels);
        // The text grows with the tile but not below 2: width 270 gives scale 3, width 90 gives 2.
        DrawLabel(scaled.back(), t.label, std::max(2, tileWidth / 90));
    }
    int cols = std::min<int>(columns, static_cast<int>(tiles.size()));
    // Rounds up, so a part-filled last row is counted: 7 tiles in 3 columns need 3 rows. `columns`
    // is a divisor and must be at least 1.
    int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    Image sheet(cols * tileWidth + (cols + 1) * GAP, rows * tileHeight + (rows + 1) * GAP, BACKGROUND);
    for (size_t i = 0; i < scaled.size(); ++i) {
        // Each step is a tile plus one gap. With 3 columns of width 100, tile 4 is in column 1 of
        // row 1 and starts at x = 108.
        int x0 = GAP + static_cast<int>(i % columns) * (tileWidth + GAP);
        int y0 = GAP + static_cast<int>(i / columns) * (tileHeight + GAP);
        for (int y = 0; y < tileHeight; ++y) {
            std::copy_n(scaled[i].At(0, y), static_cast<size_t>(tileWidth) * 3, sheet.At(x0, y0 + y));
        }
    }
    if (!sheet.WritePng(output)) {
        error = fmt::format("cannot write the contact sheet '{}'", output);
        return false;
    }
    return true;
}

} // namespace levels
