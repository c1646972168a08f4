// SPDX-License-Identifier: MIT
// Finds what changed between two frames by comparing their pixels: the oracle that the canvas's
// damage, found from its draws, is checked against.
#pragma once

#include "canvas/pixel_rows.h"

namespace blockedit::test_support {

// The bounding box of the pixels in which `current` differs from `previous` (both the same size,
// 32-bit pixels). Afterwards `previous` equals `current`.
canvas::PixelRect takeChangedPixels(const canvas::PixelRows& current, const canvas::PixelRows& previous);

}  // namespace blockedit::test_support
