#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

/// An 8-bit RGB picture the tool draws into (the contact sheet, the sweep's chart).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Picture() = default;
    Picture(int w, int h, uint8_t grey);
    uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }

    /// Fills [x0, x1) × [y0, y1), clipped to the picture.
    void FillRect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b);
    /// Draws `text` with its top-left corner at (x, y), in stb_easy_font's glyphs `scale` times as
    /// large.
    void DrawText(int x, int y, const std::string& text, int scale, uint8_t r, uint8_t g, uint8_t b);
    /// The size DrawText gives `text` at `scale`.
    static int TextWidth(const std::string& text, int scale);
    static int TextHeight(const std::string& text, int scale);
    /// Writes it as a PNG; false when the file cannot be written.
    bool WritePng(const std::string& file) const;
};

} // namespace levels
