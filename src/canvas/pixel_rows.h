// SPDX-License-Identifier: MIT
// Rows of 32-bit pixels in memory, and rectangles of pixels within them.
#pragma once

#include <cstdint>

namespace blockedit::canvas {

struct PixelRows {
    std::uint8_t* pixels;
    int width;   // pixels
    int height;  // pixels
    int pitch;   // bytes per row, a multiple of 4
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;  // 0 when empty
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace blockedit::canvas
