// SPDX-License-Identifier: MIT
#include "canvas/integer_enlarge.h"

#include <cstddef>
#include <cstring>

namespace blockedit::canvas {

// Each source row is widened once, pixel by pixel, and the finished row is then copied down factor
// - 1 times.
void enlargeByWholeFactor(const PixelRows& source, const PixelRows& target, int factor) {
    const std::size_t targetRowBytes = static_cast<std::size_t>(target.width) * sizeof(std::uint32_t);
    for (int y = 0; y < source.height; ++y) {
        // Surfaces keep their rows 4-byte aligned.
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.pixels + std::ptrdiff_t{y} * source.pitch);
        // At factor 3, source row 2 starts at target row 6.
        std::uint8_t* firstRow = target.pixels + std::ptrdiff_t{y} * factor * target.pitch;
        auto* out = reinterpret_cast<std::uint32_t*>(firstRow);
        for (int x = 0; x < source.width; ++x) {
            for (int i = 0; i < factor; ++i) *out++ = in[x];
        }
        // Copies the pixels only, not the whole pitch, so with enlargeRegion's narrowed target the
        // pixels beside the region stay untouched.
        for (int i = 1; i < factor; ++i) std::memcpy(firstRow + i * target.pitch, firstRow, targetRowBytes);
    }
}

PixelRect enlargeRegion(const PixelRows& source, const PixelRect& region, const PixelRows& target, int factor) {
    PixelRows from = source;
    // Only the start and size change; the pitch stays the whole surface's, so row steps still land
    // in the region's first column. The region must lie inside the source, as nothing is clipped
    // here.
    from.pixels += std::ptrdiff_t{region.y} * source.pitch + std::ptrdiff_t{region.x} * 4;
    from.width = region.width;
    from.height = region.height;
    // At factor 2, region {2, 1, 3, 1} writes {4, 2, 6, 2}.
    const PixelRect written{region.x * factor, region.y * factor, region.width * factor, region.height * factor};
    PixelRows to = target;
    to.pixels += std::ptrdiff_t{written.y} * target.pitch + std::ptrdiff_t{written.x} * 4;
    to.width = written.width;
    to.height = written.height;
    enlargeByWholeFactor(from, to, factor);
    return written;
}

}  // namespace blockedit::canvas
