// SPDX-License-Identifier: MIT
// Nearest-neighbour enlargement of 32-bit pixels by a whole factor: each source pixel becomes an
// exact factor x factor block. Cheaper than a general stretch, which steps through fractions.
#pragma once

#include "canvas/pixel_rows.h"

namespace blockedit::canvas {

// Fills `target` from `source`; target must be exactly factor times source in both directions.
void enlargeByWholeFactor(const PixelRows& source, const PixelRows& target, int factor);

// Enlarges `region` of `source` into the matching part of `target`, which is `factor` times the
// source's size. Returns the target pixels it wrote.
PixelRect enlargeRegion(const PixelRows& source, const PixelRect& region, const PixelRows& target, int factor);

}  // namespace blockedit::canvas
