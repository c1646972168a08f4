// SPDX-License-Identifier: MIT
#include "support/changed_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace blockedit::test_support {

namespace {

// The pitch is applied before the cast, so it does not count 32-bit pixels.
std::uint32_t* rowOf(const canvas::PixelRows& rows, int y) {
    return reinterpret_cast<std::uint32_t*>(rows.pixels + std::ptrdiff_t{y} * rows.pitch);
}

}  // namespace

canvas::PixelRect takeChangedPixels(const canvas::PixelRows& current, const canvas::PixelRows& previous) {
    const std::size_t rowBytes = static_cast<std::size_t>(current.width) * sizeof(std::uint32_t);
    // The box starts inside out, so the first differing row sets all four edges.
    int left = current.width, right = -1, top = current.height, bottom = -1;
    for (int y = 0; y < current.height; ++y) {
        const std::uint32_t* now = rowOf(current, y);
        std::uint32_t* before = rowOf(previous, y);
        // Past this check the row holds a difference, which is what stops both scans below inside
        // the row.
        if (std::memcmp(now, before, rowBytes) == 0) continue;
        int first = 0;
        while (now[first] == before[first]) ++first;
        int last = current.width - 1;
        while (now[last] == before[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
        std::memcpy(before, now, rowBytes);
    }
    if (bottom < 0) return {};
    // Edges are inclusive, hence the added ones: differences at (3, 2) and (5, 4) give {3, 2, 3,
    // 3}.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace blockedit::test_support
