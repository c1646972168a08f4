// SPDX-License-Identifier: MIT
// Finds what changed between two frames, so that only that part is enlarged and sent to the
// display: with the preview pulsing over a still level, that is one cell of the canvas.
#pragma once

#include "canvas/pixel_rows.h"

namespace blockedit::canvas {

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect unite(const PixelRect& a, const PixelRect& b);

// The bounding box of the pixels in which `current` differs from `previous` (both the same size,
// 32-bit pixels). Afterwards `previous` equals `current`.
PixelRect takeChangedRegion(const PixelRows& current, const PixelRows& previous);

}  // namespace blockedit::canvas
