#pragma once

#include <string>
#include <vector>

namespace levels {

/// One picture of the contact sheet.
struct SheetTile {
    std::string png;   ///< the screenshot
    std::string label; ///< drawn in a corner of the tile ("7"); "" for none
};

/// Stitches the pictures into one PNG grid, row by row in the order given, `columns` wide with a
/// thin gap; each picture is scaled to `tileWidth` (keeping its shape). False with `error` when a
/// picture cannot be read or the sheet cannot be written.
bool WriteContactSheet(const std::vector<SheetTile>& tiles, const std::string& output, int columns,
                       int tileWidth, std::string& error);

} // namespace levels
