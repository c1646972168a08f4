// SPDX-License-Identifier: MIT
// Resizing an image by area: each new pixel is the average of the old pixels it covers, weighted by
// how much of each it covers. Colours are averaged premultiplied by their alpha, so a transparent
// pixel's stored colour never tints its neighbours.
#pragma once

#include "assets/rgba_image.h"

namespace blockedit::assets {

// source resized to width × height pixels (both ≥ 1), smaller or larger, at any ratio. A pixel that
// comes out fully transparent is {0, 0, 0, 0}; at the same size every other pixel is unchanged.
RgbaImage resampleByArea(const RgbaImage& source, int width, int height);

}  // namespace blockedit::assets
