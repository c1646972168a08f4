// Nearest-neighbour enlargement of 32-bit pixels by a whole factor: each source pixel becomes an
// exact factor x factor block. Cheaper than a general stretch, which steps through fractions.
#pragma once

#include <cstdint>

namespace blockedit::platform {

struct PixelRows {
    std::uint8_t* pixels;
    int width;   // pixels
    int height;  // pixels
    int pitch;   // bytes per row
};

// Fills `target` from `source`; target must be exactly factor times source in both directions.
void enlargeByWholeFactor(const PixelRows& source, const PixelRows& target, int factor);

}  // namespace blockedit::platform
