// SPDX-License-Identifier: MIT
#include "canvas/changed_region.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace blockedit::canvas {

namespace {

// Surfaces keep their rows 4-byte aligned.
std::uint32_t* rowOf(const PixelRows& rows, int y) {
    // Widened before the multiplication, so the byte offset is not computed in int.
    return reinterpret_cast<std::uint32_t*>(rows.pixels + std::ptrdiff_t{y} * rows.pitch);
}

}  // namespace

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle is dropped before the minimums are taken, or its default corner 0, 0
    // would stretch the result to the origin.
    if (a.width == 0 || a.height == 0) return b;
    if (b.width == 0 || b.height == 0) return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

PixelRect takeChangedRegion(const PixelRows& current, const PixelRows& previous) {
    const std::size_t rowBytes = static_cast<std::size_t>(current.width) * sizeof(std::uint32_t);
    // The bounds start inside out, so the first differing row sets them all; bottom stays -1 when
    // no row differs.
    int left = current.width, right = -1, top = current.height, bottom = -1;
    for (int y = 0; y < current.height; ++y) {
        const std::uint32_t* now = rowOf(current, y);
        std::uint32_t* before = rowOf(previous, y);
        // Past this test the row holds a differing pixel, which is what stops both scans below
        // inside the row.
        if (std::memcmp(now, before, rowBytes) == 0) continue;
        int first = 0;
        while (now[first] == before[first]) ++first;
        int last = current.width - 1;
        while (now[last] == before[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
        // Copied only after the scans, which still need the old pixels.
        std::memcpy(before, now, rowBytes);
    }
    if (bottom < 0) return {};
    // Both ends are inclusive: differences in columns 3 to 7 and rows 2 to 5 give {3, 2, 5, 4}.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace blockedit::canvas
