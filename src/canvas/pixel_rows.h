// SPDX-License-Identifier: MIT
// Rows of 32-bit pixels in memory, and rectangles of pixels within them.
#pragma once

#include <algorithm>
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

    constexpr bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
constexpr PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// The pixels in both, or an empty rectangle.
constexpr PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (left >= right || top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace blockedit::canvas
