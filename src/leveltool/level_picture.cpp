// SPDX-License-Identifier: MIT
#include "leveltool/level_picture.h"

#include <algorithm>

#include "editor/block_grid.h"
#include "editor/grid.h"

namespace blockedit::leveltool {

// Draws the level on the caller's canvas at the canvas's own size, then copies it enlarged into a
// new image. The canvas is set up and cleared before the blocks are drawn, so nothing drawn
// earlier shows through, and it keeps these settings and the picture afterwards.
assets::RgbaImage drawLevel(canvas::PixelCanvas& canvas, const levelfile::CellCodes& codes, int scale) {
    // The editor's drawing state as its frames draw the placed blocks.
    canvas.setLogicalResolution(editor::logicalWidth, editor::logicalHeight);
    canvas.setBlendMode(platform::blendModeAlpha);
    canvas.setGlobalAlpha(1.0f);
    canvas.clearCanvas();
    editor::BlockGrid grid;
    grid.placeLevel(codes);
    grid.draw(canvas);

    // Each canvas pixel becomes a scale x scale block of RGBA bytes.
    const int width = canvas.width() * scale;
    assets::RgbaImage image{width, canvas.height() * scale, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * image.height * 4);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < canvas.height(); ++y) {
        std::uint8_t* const rowStart = out;
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t pixel = canvas.pixel(x, y);
            // Colour sits in the pixel as alpha, red, green, blue from the top byte down, so
            // 0xFF102030 is written as 16, 32, 48, 255.
            for (int i = 0; i < scale; ++i) {
                *out++ = static_cast<std::uint8_t>(pixel >> 16);
                *out++ = static_cast<std::uint8_t>(pixel >> 8);
                *out++ = static_cast<std::uint8_t>(pixel);
                *out++ = static_cast<std::uint8_t>(pixel >> 24);
            }
        }
        // The first image row is built pixel by pixel and then copied scale - 1 times, leaving out
        // at the start of the next canvas row's block.
        for (int i = 1; i < scale; ++i) out = std::copy(rowStart, rowStart + width * 4, out);
    }
    return image;
}

}  // namespace blockedit::leveltool
